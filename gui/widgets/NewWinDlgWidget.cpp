/*
 * Builds the controls of the new-matrix dialog and keeps them a mirror of the TNewWinDlg model,
 * which holds the state and decides the rules. A user's action goes through Gesture to a method of
 * the model, and LoadFromModel then writes the model's whole state back to the controls, so what
 * one click changes elsewhere appears at once. The flag loading_ stops that writing from being
 * taken for new gestures. Becoming active runs the model's activation through ActivateModel, with
 * skipActivation_ dropping the repeat after a show or a refused OK. OK first hands over the texts
 * on screen, then closes only if the model's CloseQuery agrees.
 */
#include "widgets/NewWinDlgWidget.h"

#include "widgets/DialogHost.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "dialogs/NewWinDlg.h"
#include "widgets/InsFuncDlgWidget.h"

namespace zv {

namespace {

// Captions in this source are UTF-8 with Cyrillic letters, so they are decoded as UTF-8
// explicitly.
QString Q(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A framed area of the dialog (the designed bevels).
QFrame* Area(const char* name) {
  // Made without a parent: the dialog becomes its owner when the layout holding it is added to the
  // dialog's own layout.
  auto* frame = new QFrame;
  frame->setObjectName(Q(name));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  return frame;
}

// The letter after "&" in a caption is the label's shortcut, which moves the focus to the buddy;
// labels made with a null buddy only show text.
QLabel* MakeLabel(const char* name, const char* caption, QWidget* buddy) {
  auto* label = new QLabel(Q(caption));
  label->setObjectName(Q(name));
  if (buddy) label->setBuddy(buddy);
  return label;
}

// The layout goes on reserving the room of a hidden control, so showing or hiding it neither
// shifts its neighbours nor resizes the dialog.
void KeepPlaceWhenHidden(QWidget* w) {
  QSizePolicy policy = w->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  w->setSizePolicy(policy);
}

}  // namespace

// The header box: reports when its list is about to drop down and when it
// closes up, as the dialog's rules need.
class HeaderComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;
  std::function<void()> OnCloseUp;

  // The callback runs before the list opens, so lines the model changes in it are already in the
  // box when the list appears.
  void showPopup() override {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
  // Here the order is reversed: the list is closed first, so the callback may refill the box
  // without changing an open list.
  void hidePopup() override {
    QComboBox::hidePopup();
    if (OnCloseUp) OnCloseUp();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Enter closes the dialog with OK. The box itself would first look the
    // typed header up in its list and may show a line of the list instead
    // (the model would not hear of it).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // An ignored key goes on to the dialog, which presses its default button, OK. While the list
    // is open, Enter is left to the box.
    if (enter && !view()->isVisible()) {
      event->ignore();
      return;
    }
    QComboBox::keyPressEvent(event);
  }
};

// Build must come first: LoadFromModel uses the controls through their pointers without checking
// most of them.
NewWinDlgWidget::NewWinDlgWidget(TNewWinDlg& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  Build();
  LoadFromModel();
}

NewWinDlgWidget::~NewWinDlgWidget() {
  // The children go after this part of the object; what they report while
  // they are taken down (a list closing up, a cursor moving) must not reach it.
  header_->OnDropDown = nullptr;
  // These two are plain function objects, not signals, so blocking the signals below would not
  // silence them.
  header_->OnCloseUp = nullptr;
  // The search is recursive, so it also reaches the line edit inside the header box and the
  // controls of the function dialog.
  for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void NewWinDlgWidget::Build() {
  setObjectName(QStringLiteral("NewWinDlg"));
  setWindowTitle(Q(newwin::Caption));
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSize(8);
  setFont(bold);

  auto* rows = new QVBoxLayout(this);
  rows->setSpacing(6);
  rows->setContentsMargins(8, 4, 8, 6);
  rows->addWidget(BuildHeaderArea());
  rows->addLayout(BuildShapeAndSize());
  rows->addLayout(BuildRightPartAndWidth());
  rows->addLayout(BuildLowerAreas());
  // Needs the header box, both radio groups and the formula button, so it has to follow the
  // builders above.
  ConnectGestures();

  insFunc_ = new InsFuncDlgWidget(model_.InsFunc, this);
  UseDialogFrame(*insFunc_);
  // Both signals only refresh the screen: there is no further call to make on the model, so they
  // bypass Gesture.
  connect(insFunc_, &InsFuncDlgWidget::Inserted, this, [this] { LoadFromModel(); });
  connect(insFunc_, &QDialog::rejected, this, [this] { LoadFromModel(); });

  // A fixed border: the formula and bound controls keep their place while
  // hidden, so the size never changes.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The number serves three purposes: index in checks_, argument to the model and part of the object
// name. The signal is clicked rather than toggled because setChecked in LoadFromModel does not
// emit it. The box has already flipped itself when the signal arrives; the reload then sets it to
// what the model decided, so a click the model does not take is undone on screen.
QCheckBox* NewWinDlgWidget::MakeCheck(int number, const char* caption) {
  auto* box = new QCheckBox(Q(caption));
  box->setObjectName(QStringLiteral("CheckBox%1").arg(number));
  checks_[number] = box;
  connect(box, &QCheckBox::clicked, this,
          [this, number] { Gesture([this, number] { model_.ClickCheckBox(number); }); });
  return box;
}

// The numbers in use are 1, 2, 4, 5 and 6; there is no field 3. LoadFromModel and PushTexts list
// the same numbers, so a new field has to be added there too.
QLineEdit* NewWinDlgWidget::MakeEdit(int number, int width) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QStringLiteral("Edit%1").arg(number));
  edit->setFixedWidth(width);
  edits_[number] = edit;
  connect(edit, &QLineEdit::textEdited, this, [this, number](const QString& text) {
    // Capturing the text by reference is sound because Gesture runs the work before it returns.
    Gesture([this, number, &text] { model_.SetEditText(number, S(text)); });
  });
  return edit;
}

// The header, and the formula controls under it.
QFrame* NewWinDlgWidget::BuildHeaderArea() {
  QFrame* area = Area("HeaderArea");
  auto* grid = new QGridLayout(area);
  auto* label3 = new QLabel(QStringLiteral("&Заголовок\nматрицы"));
  label3->setObjectName(QStringLiteral("Label3"));
  header_ = new HeaderComboBox;
  header_->setObjectName(QStringLiteral("ComboBox1"));
  header_->setEditable(true);
  // Enter must not add the typed text to the list, whose lines have to stay those of the model's
  // HeaderList.
  header_->setInsertPolicy(QComboBox::NoInsert);
  header_->setMinimumWidth(369);
  header_->setMaxVisibleItems(12);
  label3->setBuddy(header_);
  grid->addWidget(label3, 0, 0);
  grid->addWidget(header_, 0, 1);

  bitBtn1_ = new QPushButton(QStringLiteral("Вставить &функцию"));
  bitBtn1_->setObjectName(QStringLiteral("BitBtn1"));
  bitBtn1_->setAutoDefault(false);  // Enter stays OK
  bitBtn1_->setMinimumSize(125, 33);
  radioGroup1_ = new QGroupBox(Q(newwin::RadioGroup1));
  radioGroup1_->setObjectName(QStringLiteral("RadioGroup1"));
  radios1_ = new QButtonGroup(this);
  auto* r1 = new QVBoxLayout(radioGroup1_);
  r1->setSpacing(0);
  const char* items1[3] = {"не производить перевычисл&ение", "производить по запр&осу",
                           "производить пе&ревычисление"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(Q(items1[i]));
    radio->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
    // The button's id, 0 to 2, is the value passed to the model and the one compared with its
    // ItemIndex, so the order of the captions matters.
    radios1_->addButton(radio, i);
    r1->addWidget(radio);
  }
  KeepPlaceWhenHidden(bitBtn1_);
  KeepPlaceWhenHidden(radioGroup1_);
  grid->addWidget(bitBtn1_, 1, 0, Qt::AlignVCenter);
  grid->addWidget(radioGroup1_, 1, 1);
  return area;
}

QHBoxLayout* NewWinDlgWidget::BuildShapeAndSize() {
  auto* line = new QHBoxLayout;
  QFrame* shape = Area("ShapeArea");
  auto* s = new QVBoxLayout(shape);
  s->addWidget(MakeCheck(1, "&квадратная матрица"));
  s->addWidget(MakeCheck(2, "&симметрическая"));
  QFrame* size = Area("SizeArea");
  auto* z = new QGridLayout(size);
  QLineEdit* edit1 = MakeEdit(1, 48);
  QLineEdit* edit2 = MakeEdit(2, 48);
  z->addWidget(MakeLabel("Label1", "Число с&трок:", edit1), 0, 0);
  z->addWidget(edit1, 0, 1);
  z->addWidget(MakeLabel("Label2", "Число стол&бцов:", edit2), 1, 0);
  z->addWidget(edit2, 1, 1);
  // These are stretch factors, not pixels: 241 and 229 share the line's width in that ratio, about
  // 51 to 49 per cent, as far as the controls' minimum sizes allow.
  line->addWidget(shape, 241);
  line->addWidget(size, 229);
  return line;
}

QHBoxLayout* NewWinDlgWidget::BuildRightPartAndWidth() {
  auto* line = new QHBoxLayout;
  QFrame* right = Area("RightPartArea");
  auto* g = new QGridLayout(right);
  g->addWidget(MakeCheck(3, "&Правая часть"), 0, 0);
  g->addWidget(MakeCheck(4, "Си&мплекс-метод"), 0, 1);
  QLineEdit* edit4 = MakeEdit(4, 49);
  label6_ = MakeLabel("Label6", "Число столбцов в правой &части", edit4);
  g->addWidget(label6_, 1, 0, 1, 2);
  g->addWidget(edit4, 1, 2);
  QFrame* width = Area("WidthArea");
  auto* w = new QVBoxLayout(width);
  w->setSpacing(0);
  w->addWidget(MakeCheck(8, "&Автоматический"));
  w->addWidget(MakeLabel("Label7", newwin::Label7, nullptr));
  line->addWidget(right, 321);
  line->addWidget(width, 157);
  return line;
}

// Factors, elements, buttons and bounds on the left; the start matrix on the
// right.
QHBoxLayout* NewWinDlgWidget::BuildLowerAreas() {
  auto* line = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* upper = new QHBoxLayout;
  QFrame* factors = Area("FactorsArea");
  auto* f = new QGridLayout(factors);
  f->addWidget(MakeLabel("Label4", newwin::Label4, nullptr), 0, 0, 1, 2);
  f->addWidget(MakeCheck(5, "&Левая"), 1, 0);
  f->addWidget(MakeCheck(6, "Пра&вая"), 1, 1);
  QFrame* elements = Area("ElementsArea");
  auto* e = new QVBoxLayout(elements);
  e->addWidget(MakeLabel("Label5", newwin::Label5, nullptr));
  e->addWidget(MakeCheck(7, "&целые"));
  upper->addWidget(factors, 159);
  upper->addWidget(elements, 157);
  left->addLayout(upper);

  auto* lower = new QHBoxLayout;
  lower->addLayout(BuildButtons(), 159);
  lower->addWidget(BuildBoundsArea(), 157);
  left->addLayout(lower);
  // The same factor 321 as the right-part area in the line above, so the two columns divide at
  // nearly the same place: 321 of 474 here, 321 of 478 there.
  line->addLayout(left, 321);

  radioGroup2_ = new QGroupBox(Q(newwin::RadioGroup2));
  radioGroup2_->setObjectName(QStringLiteral("RadioGroup2"));
  radios2_ = new QButtonGroup(this);
  auto* r2 = new QVBoxLayout(radioGroup2_);
  const char* items2[3] = {"&i + j - 1", "&нули", "сл&учайная"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(Q(items2[i]));
    radio->setObjectName(QStringLiteral("RadioGroup2Item%1").arg(i));
    radios2_->addButton(radio, i);
    r2->addWidget(radio);
  }
  line->addWidget(radioGroup2_, 153);
  return line;
}

QHBoxLayout* NewWinDlgWidget::BuildButtons() {
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("OKBtn"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"));
  cancel->setObjectName(QStringLiteral("CancelBtn"));
  // A button with auto-default set would become the default while it has the focus, and Enter
  // would then cancel.
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &NewWinDlgWidget::accept);
  connect(cancel, &QPushButton::clicked, this, &NewWinDlgWidget::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  return buttons;
}

QFrame* NewWinDlgWidget::BuildBoundsArea() {
  QFrame* bounds = Area("BoundsArea");
  auto* b = new QGridLayout(bounds);
  QLineEdit* edit5 = MakeEdit(5, 65);
  QLineEdit* edit6 = MakeEdit(6, 65);
  label8_ = MakeLabel("Label8", "&a:", edit5);
  label9_ = MakeLabel("Label9", "&b:", edit6);
  // The casts give the list a single element type, which a loop over a braced list needs.
  for (QWidget* w : {static_cast<QWidget*>(label8_), static_cast<QWidget*>(edit5),
                     static_cast<QWidget*>(label9_), static_cast<QWidget*>(edit6)}) {
    KeepPlaceWhenHidden(w);
  }
  b->addWidget(label8_, 0, 0);
  b->addWidget(edit5, 0, 1);
  b->addWidget(label9_, 1, 0);
  b->addWidget(edit6, 1, 1);
  return bounds;
}

// The radio groups, the formula button and the header box report to the model.
void NewWinDlgWidget::ConnectGestures() {
  // idClicked comes from clicks only, so checking a button in LoadFromModel does not report back.
  connect(radios1_, &QButtonGroup::idClicked, this,
          [this](int id) { Gesture([this, id] { model_.ClickRadioGroup1(id); }); });
  connect(radios2_, &QButtonGroup::idClicked, this,
          [this](int id) { Gesture([this, id] { model_.ClickRadioGroup2(id); }); });
  // The click only changes the model; the function dialog appears when the reload reaches
  // insFunc_, which matches its visibility to the model.
  connect(bitBtn1_, &QPushButton::clicked, this,
          [this] { Gesture([this] { model_.ClickInsertFunction(); }); });

  QLineEdit* line = header_->lineEdit();
  connect(line, &QLineEdit::textEdited, this, [this](const QString& text) {
    Gesture([this, &text] { model_.SetHeaderText(S(text)); });
  });
  // With "bc" selected in "abc" this reports start 1 and length 2; with a bare cursor at the end,
  // 3 and 0. It calls the model directly, without Gesture, so loading_ does not hold it back:
  // reports also arrive while LoadFromModel rewrites the box.
  auto reportSelection = [this, line] {
    if (line->hasSelectedText()) {
      model_.SetHeaderSelection(line->selectionStart(), line->selectedText().size());
    } else {
      model_.SetHeaderSelection(line->cursorPosition(), 0);
    }
  };
  connect(line, &QLineEdit::selectionChanged, this, reportSelection);
  connect(line, &QLineEdit::cursorPositionChanged, this, reportSelection);
  connect(header_, &QComboBox::activated, this,
          [this](int index) { Gesture([this, index] { model_.SelectHeaderLine(index); }); });
  header_->OnDropDown = [this] { Gesture([this] { model_.HeaderDropDown(); }); };
  header_->OnCloseUp = [this] { Gesture([this] { model_.HeaderCloseUp(); }); };
}

// Work done during a load is dropped, not postponed. Otherwise the reload follows even when the
// model changed nothing, which puts a control back to the model's state.
template <class F>
void NewWinDlgWidget::Gesture(F&& work) {
  if (loading_) return;
  work();
  LoadFromModel();
}

// Writes in one direction only, from the model to the controls. The flag is a plain bool, so this
// must not be called from within itself: the inner call would clear it while the outer one is
// still writing.
void NewWinDlgWidget::LoadFromModel() {
  loading_ = true;
  const TNewWinDlg& m = model_;

  // Header box and its list.
  QStringList items;
  for (const std::string& line : m.HeaderList) items << Q(line);
  QStringList shown;
  for (int i = 0; i < header_->count(); ++i) shown << header_->itemText(i);
  const QString text = Q(m.ComboBox1.Text);
  // The list is refilled only when it differs. Filling an empty box makes Qt select its first
  // line, so the index and the text must be set after this.
  if (shown != items) {
    header_->clear();
    header_->addItems(items);
  }
  if (header_->currentIndex() != m.ComboBox1.ItemIndex) {
    header_->setCurrentIndex(m.ComboBox1.ItemIndex);
  }
  // Last, because changing the index replaces the text: with ItemIndex -1 and a typed header,
  // moving to -1 empties the line and this puts the header back.
  if (header_->currentText() != text) header_->setEditText(text);
  header_->setEnabled(m.ComboBox1.Enabled);

  radioGroup1_->setVisible(m.RadioGroup1.Visible);
  radioGroup1_->setEnabled(m.RadioGroup1.Enabled);
  // An ItemIndex without a button, such as -1, gives null here and leaves the present choice
  // standing.
  if (QAbstractButton* b = radios1_->button(m.RadioGroup1.ItemIndex)) b->setChecked(true);
  bitBtn1_->setVisible(m.BitBtn1.Visible);
  bitBtn1_->setEnabled(m.BitBtn1.Enabled);

  for (int n = 1; n <= 8; ++n) {
    const TNewWinDlg::TCheck& check = m.Check(n);
    checks_[n]->setChecked(check.Checked);
    checks_[n]->setEnabled(check.Enabled);
    checks_[n]->setVisible(check.Visible);
  }
  for (int n : {1, 2, 4, 5, 6}) {
    const TNewWinDlg::TEdit* edit = m.EditField(n);
    const QString t = Q(edit->Text);
    // setText moves the cursor to the end, so equal text is left alone. Typing 5 between the
    // digits of "10" gives "150" on both sides, and the cursor stays after the 5.
    if (edits_[n]->text() != t) edits_[n]->setText(t);
    edits_[n]->setEnabled(edit->Enabled);
    edits_[n]->setVisible(edit->Visible);
  }
  label6_->setEnabled(m.Label6.Enabled);
  label6_->setVisible(m.Label6.Visible);
  label8_->setEnabled(m.Label8.Enabled);
  label8_->setVisible(m.Label8.Visible);
  label9_->setEnabled(m.Label9.Enabled);
  label9_->setVisible(m.Label9.Visible);

  radioGroup2_->setVisible(m.RadioGroup2.Visible);
  radioGroup2_->setEnabled(m.RadioGroup2.Enabled);
  if (QAbstractButton* b = radios2_->button(m.RadioGroup2.ItemIndex)) b->setChecked(true);

  // The function dialog shows a part of the same model, so each reload takes it along, including
  // whether it is visible.
  if (insFunc_) {
    insFunc_->LoadFromModel();
  }
  loading_ = false;
}

void NewWinDlgWidget::ActivateModel() {
  // Read before Activate, which may change it; only a fresh dialog has its focus set, later
  // activations leave it where the user had it.
  const bool fresh = model_.DlgFresh;
  model_.Activate();
  // Taken before the reload, since rewriting the header moves the cursor and reportSelection
  // passes that on to the model.
  const std::int32_t start = model_.ComboBox1.SelStart;
  const std::int32_t length = model_.ComboBox1.SelLength;
  LoadFromModel();
  QLineEdit* line = header_->lineEdit();
  if (fresh && model_.Focused == "ComboBox1") header_->setFocus(Qt::OtherFocusReason);
  // Restored after the text and the focus, both of which can disturb it. Start 2 with length 3
  // selects the characters at 2, 3 and 4; length 0 only places the cursor.
  if (length > 0) {
    line->setSelection(start, length);
  } else {
    line->setCursorPosition(start);
  }
}

bool NewWinDlgWidget::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    // Skips one activation only; the next, for example on coming back from another window, runs
    // the model's activation again.
    if (skipActivation_) {
      skipActivation_ = false;
    } else {
      ActivateModel();
    }
  }
  return QDialog::event(e);
}

void NewWinDlgWidget::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, as when a minimised window is restored, and
  // is not a new opening of the dialog.
  if (!e->spontaneous()) {
    ActivateModel();
    // Showing the window is normally followed by a WindowActivate event, which would run the
    // activation a second time.
    skipActivation_ = true;
  }
}

// textEdited reports only what the user types, so a text placed with setText is still unknown to
// the model: a size of "104" set that way reaches it here. Nothing is reloaded between the fields,
// so if setting one changes another in the model, the text on screen is handed over after it and
// wins.
void NewWinDlgWidget::PushTexts() {
  for (int n : {1, 2, 4, 5, 6}) {
    const std::string t = S(edits_[n]->text());
    if (std::as_const(model_).EditField(n)->Text != t) model_.SetEditText(n, t);
  }
  const std::string header = S(header_->currentText());
  if (model_.ComboBox1.Text != header) model_.SetHeaderText(header);
}

void NewWinDlgWidget::accept() {
  PushTexts();
  if (model_.CloseQuery(true)) {
    // Shows whatever the check changed in the model, and brings the function dialog in line before
    // this one closes.
    LoadFromModel();
    QDialog::accept();
    return;
  }
  // Refused: the message has been shown; the dialog becomes active again with
  // what the user typed.
  ActivateModel();
  // ActivateModel has just run, so the next WindowActivate is passed over; a second run could
  // overwrite the cursor or selection set meanwhile.
  skipActivation_ = true;
}

void NewWinDlgWidget::reject() {
  // The answer is not used: cancelling closes the dialog whatever the model returns, and the texts
  // on screen are not pushed first.
  model_.CloseQuery(false);
  LoadFromModel();
  QDialog::reject();
}

}  // namespace zv
