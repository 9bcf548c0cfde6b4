#pragma once
// Where the Qt desktop shows a dialog model: picks the widget of the model's
// dialog by the model's class, runs it modally and tells whether it closed
// with OK.

class QDialog;
class QWidget;

namespace zv {

class TDialogModel;

// Runs the widget of the model's dialog modally; true when it was closed with
// OK. A model without a widget is not shown (false).
bool ShowDialogModel(TDialogModel& model, QWidget* parent);

// A dialog's frame: a title, the system menu and a close button, but no
// minimise or maximise button (a window manager offers those on a frame that
// does not say otherwise); fixed: the dialog keeps the size its layout
// gives it (the file dialogs stay resizable).
void UseDialogFrame(QDialog& dialog, bool fixed = true);

}  // namespace zv
