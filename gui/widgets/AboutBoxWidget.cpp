/*
 * Fills a fixed-size dialog once, in the constructor, from a model that is only read there and not
 * kept, so a later change of the model does not show. The texts go into one grid inside the raised
 * panel, and the OK button under it ends the dialog as accepted.
 */
#include "widgets/AboutBoxWidget.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dialogs/AboutBox.h"

namespace zv {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

AboutBoxWidget::AboutBoxWidget(const TAboutBox& model, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(Q(model.Caption));

  auto* outer = new QVBoxLayout(this);
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setLineWidth(2);
  auto* grid = new QGridLayout(panel);

  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("ProgramIcon"));
  QIcon programIcon = QApplication::windowIcon();
  // An application that set no window icon would leave the label blank, so the style's computer
  // icon takes its place.
  if (programIcon.isNull()) programIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
  icon->setPixmap(programIcon.pixmap(32, 32));
  grid->addWidget(icon, 0, 0, Qt::AlignTop);

  auto* product = new QLabel(Q(model.ProductName));
  product->setObjectName(QStringLiteral("ProductName"));
  QFont big = product->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  product->setFont(big);
  grid->addWidget(product, 0, 1);

  auto* description = new QLabel(Q(model.Description));
  description->setObjectName(QStringLiteral("Description"));
  description->setWordWrap(true);
  grid->addWidget(description, 1, 1);
  // Rows 0 and 1 hold the name and the description. With three extra lines, they take rows 2, 3
  // and 4 and row ends at 5.
  int row = 2;
  for (const std::string& line : model.Lines) {
    auto* label = new QLabel(Q(line));
    label->setWordWrap(true);
    grid->addWidget(label, row++, 1);
  }
  // The empty row after the last text takes the spare height, which keeps the texts together at
  // the top.
  grid->setRowStretch(row, 1);
  outer->addWidget(panel);

  auto* ok = new QPushButton(QString::fromUtf8(about::OKButton));
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  outer->addWidget(ok, 0, Qt::AlignHCenter);

  setFixedSize(about::ClientWidth, about::ClientHeight);
}

}  // namespace zv
