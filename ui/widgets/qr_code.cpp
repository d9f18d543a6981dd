#include "ui/widgets/qr_code.h"

#include <qrencode.h>

#include <QPainter>
#include <algorithm>

namespace vorante {

qr_matrix encode_qr(const QString& text) {
  if (text.isEmpty()) return {};
  const QByteArray bytes = text.toUtf8();
  // Case kept (a link's path is case-sensitive), the digits of the address packed tighter
  // where that pays; level M still reads with a smudge on the screen and keeps a link of the
  // program's length to a small code.
  QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (code == nullptr) return {};
  qr_matrix m;
  m.size = code->width;
  m.dark.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
  // The low bit of each byte is the module's colour; the others say what the module is for.
  for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
  QRcode_free(code);
  return m;
}

int qr_module_px(int side, int modules) {
  if (modules <= 0 || side <= 0) return 0;
  return side / (modules + 2 * qr_quiet_modules);
}

qr_code::qr_code(QWidget* parent) : QWidget(parent) {}

void qr_code::set_text(const QString& text) {
  if (text == text_) return;
  text_ = text;
  matrix_ = encode_qr(text);
  update();
}

int qr_code::module_px() const { return qr_module_px(std::min(width(), height()), matrix_.size); }

QRect qr_code::code_rect() const {
  const int px = module_px();
  if (px == 0) return {};
  const int side = px * (matrix_.size + 2 * qr_quiet_modules);
  return {(width() - side) / 2, (height() - side) / 2, side, side};
}

void qr_code::paintEvent(QPaintEvent*) {
  const QRect area = code_rect();
  if (area.isEmpty()) return;
  const int px = module_px();
  QPainter p(this);
  // Squares on whole pixels: no smoothing, so the edges stay sharp.
  p.fillRect(area, Qt::white);
  const int left = area.left() + qr_quiet_modules * px;
  const int top = area.top() + qr_quiet_modules * px;
  for (int y = 0; y < matrix_.size; ++y)
    for (int x = 0; x < matrix_.size; ++x)
      if (matrix_.at(x, y)) p.fillRect(left + x * px, top + y * px, px, px, Qt::black);
}

}  // namespace vorante
