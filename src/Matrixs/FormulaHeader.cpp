#include "Matrixs/FormulaHeader.h"

#include <algorithm>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Formulas/FormulaMessages.h"
#include "Fund/Desktop.h"
#include "Fund/Text.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Matrixs/FrameServices.h"
#include "Matrixs/Matrix.h"

namespace zv {

namespace {

// Names are at most this long: a longer run of letters and digits is split.
constexpr std::size_t kMaxNameLength = 8;

void CalculateNewFormula(TMatrix& doc, TRegCalc mode) {
  doc.SetRegCalc(mode);  // translates the formula
  if (!doc.Formula) return;
  // The running indices I and J mean nothing outside MATRIX and SUM.
  doc.Formula->RejectIndexNames();
  Calculate(*doc.Formula, cmMatrix);
}

// I2, J10: the index matrices of the formula language (an upper-case name).
bool IndexMatrixName(const std::string& name) {
  return name.size() > 1 && (name[0] == 'I' || name[0] == 'J') &&
         std::all_of(name.begin() + 1, name.end(), IsAsciiDigit);
}

}  // namespace

bool RunFormulaPath(TMatrix& doc, const TNewMatrixRequest& request) {
  try {
    CalculateNewFormula(doc, request.RegCalc);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    // Matrix, floating-point and range errors end the creation as matrix errors,
    // so the message is shown once and the half-built document goes.
    RaiseMatrixError(e.Message());
  }
  if (!doc.RecurentFormula) return true;
  doc.SetMassiv(std::make_shared<TMassiv>(request.Rows, request.Cols, 0));
  Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle,
                        msg::RecurrentFormulaWarning(doc.Name()));
  return false;
}

bool NameAllowed(std::string_view text) {
  if (text.empty() || text.size() > kMaxNameLength || HeaderName(text) != text) return false;
  const std::string name = UpperAscii(std::string(text));
  if (Frame().NameInUse(nullptr, name) || name == "LEFT" || name == "RIGHT" || name == "PI" ||
      name == "EN" || FunctionCode(name) < fcNone)
    return false;
  return !IndexMatrixName(name);
}

bool StepNameAllowed(std::string_view text) {
  const std::string name = UpperAscii(std::string(text));
  return name != "PI" && name != "EN" && FunctionCode(name) >= fcNone && !IndexMatrixName(name);
}

bool NormaliseHeader(std::string& header, const std::string& defaultHeader) {
  std::size_t k = 0;
  while (k < header.size() && k < kMaxNameLength &&
         (IsAsciiLetter(header[k]) || IsAsciiDigit(header[k])))
    ++k;
  if (k == 0 || !IsAsciiLetter(header[0]))
    header = defaultHeader + " " + header;
  else if (header.size() > k)
    header.insert(k, 1, ' ');
  const bool rejected = !NameAllowed(HeaderName(header));
  if (rejected) header = defaultHeader;
  return rejected;
}

}  // namespace zv
