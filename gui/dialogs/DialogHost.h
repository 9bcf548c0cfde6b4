#pragma once
// Where the Qt desktop shows a dialog model: picks the widget of the model's
// dialog by its DialogName, runs it modally and tells whether it closed with OK.

#include <functional>
#include <string>

class QWidget;

namespace zv {

class TDialogModel;

// Runs the widget of the model's dialog modally; true when it was closed with
// OK. A model without a widget is not shown (false).
bool ShowDialogModel(TDialogModel& model, QWidget* parent);

// A dialog whose widget lives elsewhere can be shown through ShowDialogModel
// once its runner is registered under its DialogName.
using DialogRunner = std::function<bool(TDialogModel&, QWidget*)>;
void RegisterDialogRunner(const std::string& dialogName, DialogRunner runner);

}  // namespace zv
