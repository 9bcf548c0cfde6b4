// The workbench holds the one process state: a second one while the first
// lives is refused and leaves the first as it was.

#include <gtest/gtest.h>

#include <stdexcept>

#include "MainUnit/Workbench.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/Matrix.h"

namespace zv {
namespace {

TEST(Workbench, ASecondOneWhileTheFirstLivesIsRefused) {
  {
    Workbench first;
    TMatrix& a = first.Document("A", std::make_unique<TMassiv>(2, 2, 0));
    try {
      Workbench second;
      FAIL() << "a second workbench was made";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), WorkbenchAlive);
    }
    // The first keeps its desktop, its frame and its documents.
    EXPECT_EQ(&Desktop(), &first.Desk());
    EXPECT_EQ(first.Main().FindMatrixByName("A"), &a);
  }
  // Once it has ended, the next one is made.
  Workbench next;
  EXPECT_EQ(&Desktop(), &next.Desk());
  EXPECT_EQ(next.Main().FindMatrixByName("A"), nullptr);
}

}  // namespace
}  // namespace zv
