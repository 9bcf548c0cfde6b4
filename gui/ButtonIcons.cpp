#include "ButtonIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// The colours our icons are drawn with for the outlines and for the paper of
// sheets and cells; they are replaced by the palette's at drawing time.
constexpr const char* kInk = "#1e2a38";
constexpr const char* kPaper = "#fdfdfd";

double Luminance(QRgb c) {
  return (0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)) / 255.0;
}

// The picture of a disabled button: every pixel in the palette's disabled
// text colour, as opaque as it stood out from the button before, so that the
// outlines stay readable and the fills fade into the button, on a light and
// on a dark palette alike.
QImage Disabled(const QImage& normal, const QPalette& palette) {
  QImage image = normal.convertToFormat(QImage::Format_ARGB32);
  const QColor ink = palette.color(QPalette::Disabled, QPalette::ButtonText);
  const double button = Luminance(palette.color(QPalette::Active, QPalette::Button).rgb());
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = line[x];
      if (qAlpha(c) == 0) continue;
      const double contrast = std::min(1.0, std::abs(Luminance(c) - button) * 1.6);
      const int alpha = static_cast<int>(std::lround(qAlpha(c) * (0.25 + 0.75 * contrast)));
      line[x] = qRgba(ink.red(), ink.green(), ink.blue(), alpha);
    }
  }
  return image;
}

class ButtonIconEngine : public QIconEngine {
 public:
  ButtonIconEngine(QByteArray svg, QIcon theme) : svg_(std::move(svg)), theme_(std::move(theme)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QPalette palette = QGuiApplication::palette();
    const QString key = QStringLiteral("%1x%2:%3:%4:%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(int(mode == QIcon::Disabled))
                            .arg(int(state))
                            .arg(palette.cacheKey());
    if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
    QImage image = Normal(size, state, palette);
    if (mode == QIcon::Disabled) image = Disabled(image, palette);
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (cache_.size() > 64) cache_.clear();
    cache_.insert(key, pixmap);
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap p = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
    p.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, p);
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QIconEngine* clone() const override { return new ButtonIconEngine(svg_, theme_); }
  QString key() const override { return QStringLiteral("zelvanor-button"); }
  bool isNull() override { return svg_.isEmpty() && theme_.isNull(); }

 private:
  QImage Normal(const QSize& size, QIcon::State state, const QPalette& palette) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!theme_.isNull()) {
      // The theme's picture at the size asked for, centred (a theme may
      // hold only smaller sizes).
      const QPixmap themed = theme_.pixmap(size, 1.0, QIcon::Normal, state);
      QPainter p(&image);
      const QSize shown = themed.size().scaled(size, Qt::KeepAspectRatio);
      p.drawPixmap(QRect(QPoint((size.width() - shown.width()) / 2,
                                (size.height() - shown.height()) / 2),
                         shown),
                   themed);
      return image;
    }
    QByteArray svg = svg_;
    svg.replace(kInk, palette.color(QPalette::Active, QPalette::ButtonText).name().toLatin1());
    svg.replace(kPaper, palette.color(QPalette::Active, QPalette::Base).name().toLatin1());
    QSvgRenderer renderer(svg);
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
  }

  QByteArray svg_;
  QIcon theme_;
  QHash<QString, QPixmap> cache_;
};

}  // namespace

QString ButtonIconPath(const char* name) {
  return QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(name));
}

QIcon ButtonIcon(const TPicture& picture) {
  QFile file(ButtonIconPath(picture.Icon));
  QByteArray svg;
  if (file.open(QIODevice::ReadOnly)) svg = file.readAll();
  QIcon theme;
  const QString themeName = QString::fromLatin1(picture.ThemeIcon);
  if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) theme = QIcon::fromTheme(themeName);
  if (svg.isEmpty() && theme.isNull()) return {};
  return QIcon(new ButtonIconEngine(std::move(svg), std::move(theme)));
}

}  // namespace zv
