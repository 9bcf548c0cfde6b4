// The tool buttons' pictures: every button of the command table shows its own
// picture, drawn (not scaled) at 20 pixels and at twice that for a screen of
// scale 2; a disabled button's picture is in the palette's disabled text
// colour, on a light and on a dark palette; the desktop theme's standard icon
// is taken where the theme has it, and ours stands in where it has not.

#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <set>

#include "ButtonIcons.h"
#include "CommandBars.h"
#include "GuiTestSupport.h"
#include "MainUnit/Commands.h"

using namespace zv;

namespace {

int OpaquePixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) ++n;
  return n;
}

QImage Picture(const QIcon& icon, qreal scale, QIcon::Mode mode = QIcon::Normal) {
  return icon.pixmap(QSize(kButtonIconSize, kButtonIconSize), scale, mode).toImage();
}

QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(45, 45, 48));
  p.setColor(QPalette::Button, QColor(53, 53, 56));
  p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  p.setColor(QPalette::Base, QColor(30, 30, 30));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 110, 110));
  return p;
}

}  // namespace

class ButtonIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyButtonHasItsOwnPictureAtScales1And2() {
    QMenuBar menuBar;
    QWidget panels;
    CommandBars bars(&menuBar, &panels);
    std::set<QByteArray> seen;
    for (const TCommandInfo& c : CommandTable()) {
      if (c.Button.empty()) continue;
      const QString name = QString::fromStdString(c.Button);
      auto* button = panels.findChild<QToolButton*>(name);
      QVERIFY2(button, qPrintable(name));
      QCOMPARE(button->iconSize(), QSize(kButtonIconSize, kButtonIconSize));
      const QIcon icon = button->icon();
      QVERIFY2(!icon.isNull(), qPrintable(name));
      QVERIFY2(QFile::exists(ButtonIconPath(c.Picture.Icon)), c.Picture.Icon);
      const QImage one = Picture(icon, 1);
      const QImage two = Picture(icon, 2);
      QCOMPARE(one.size(), QSize(20, 20));
      QCOMPARE(two.size(), QSize(40, 40));
      QVERIFY2(OpaquePixels(one) > 40, qPrintable(name));
      // Drawn for the finer screen, not the small picture blown up.
      const QImage blownUp = one.scaled(40, 40).convertToFormat(two.format());
      QVERIFY2(two != blownUp, qPrintable(name));
      // One picture per button.
      QByteArray bytes(reinterpret_cast<const char*>(one.constBits()), one.sizeInBytes());
      QVERIFY2(seen.insert(bytes).second, qPrintable(name + " looks like another button"));
    }
    QCOMPARE(seen.size(), std::size_t(27));
  }

  void disabledPicturesFollowThePalette() {
    const QPalette before = QApplication::palette();
    for (const QPalette& palette : {before, DarkPalette()}) {
      QApplication::setPalette(palette);
      const QColor disabled = palette.color(QPalette::Disabled, QPalette::ButtonText);
      for (const char* name : {"gauss-eliminate", "plan-step", "matrix-new"}) {
        const QIcon icon = ButtonIcon({name, ""});
        const QImage normal = Picture(icon, 1);
        const QImage grey = Picture(icon, 2, QIcon::Disabled);
        QVERIFY(OpaquePixels(grey) > 40);
        for (int y = 0; y < grey.height(); ++y)
          for (int x = 0; x < grey.width(); ++x) {
            const QColor c = grey.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            // Up to the rounding of a premultiplied pixel.
            const int off = std::max({std::abs(c.red() - disabled.red()),
                                      std::abs(c.green() - disabled.green()),
                                      std::abs(c.blue() - disabled.blue())});
            QVERIFY2(off <= 2, qPrintable(c.name() + QLatin1String(" for ") + disabled.name()));
          }
        // The outlines take the palette's button text colour.
        const QColor ink = palette.color(QPalette::Active, QPalette::ButtonText);
        int inked = 0;
        for (int y = 0; y < normal.height(); ++y)
          for (int x = 0; x < normal.width(); ++x)
            if (const QColor c = normal.pixelColor(x, y);
                c.alpha() == 255 && QColor(c.red(), c.green(), c.blue()) == ink)
              ++inked;
        QVERIFY2(inked > 5, name);
      }
    }
    QApplication::setPalette(before);
  }

  void theThemesIconIsTakenWhereItHasOne() {
    // A theme of its own in a temporary folder, holding only edit-cut.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("zvtest/scalable/actions")));
    {
      QFile index(root.filePath(QStringLiteral("zvtest/index.theme")));
      QVERIFY(index.open(QIODevice::WriteOnly));
      index.write("[Icon Theme]\nName=zvtest\nDirectories=scalable/actions\n\n"
                  "[scalable/actions]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    }
    {
      QFile cut(root.filePath(QStringLiteral("zvtest/scalable/actions/edit-cut.svg")));
      QVERIFY(cut.open(QIODevice::WriteOnly));
      cut.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                "<rect width=\"16\" height=\"16\" fill=\"#00ff00\"/></svg>");
    }
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({dir.path()});
    QIcon::setThemeName(QStringLiteral("zvtest"));
    const QImage cut = Picture(ButtonIcon({"edit-cut", "edit-cut"}), 1);
    const QImage copy = Picture(ButtonIcon({"edit-copy", "edit-copy"}), 1);
    const QImage ours = Picture(ButtonIcon({"edit-cut", ""}), 1);
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);
    QCOMPARE(cut.pixelColor(10, 10), QColor(0, 255, 0));
    QVERIFY(cut != ours);
    // The theme has no edit-copy: ours stands in.
    QCOMPARE(copy, Picture(ButtonIcon({"edit-copy", ""}), 1));
    QVERIFY(OpaquePixels(copy) > 40);
  }
};

ZV_GUI_TEST_MAIN(ButtonIconsTest)
#include "ButtonIconsTest.moc"
