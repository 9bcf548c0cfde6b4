#pragma once
// Where the Qt desktop shows a dialog model: picks the widget of the model's
// dialog by the model's class, runs it modally and tells whether it closed
// with OK.

class QWidget;

namespace zv {

class TDialogModel;

// Runs the widget of the model's dialog modally; true when it was closed with
// OK. A model without a widget is not shown (false).
bool ShowDialogModel(TDialogModel& model, QWidget* parent);

}  // namespace zv
