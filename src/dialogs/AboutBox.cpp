/*
 * Hands a local box to the desktop; it is destroyed on return.
 */
#include "dialogs/AboutBox.h"

namespace zv {

void ShowAboutBox() {
  TAboutBox box;
  Desktop().ShowModal(box);
}

}  // namespace zv
