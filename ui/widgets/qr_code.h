// A QR code of a short text (a link), for a phone's camera to read off the screen: black
// modules on white, the quiet zone of four modules around them, every module the same whole
// number of pixels so no row or column comes out thinner than the others.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace vorante {

// The light border a reader needs around the code, in modules.
constexpr int qr_quiet_modules = 4;

// The modules of a code, row by row; size 0 for none.
struct qr_matrix {
  int size = 0;
  std::vector<uint8_t> dark;  // size * size, 1 for a dark module

  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)] != 0; }
  bool empty() const { return size == 0; }
  bool operator==(const qr_matrix&) const = default;
};

// The code of `text` (UTF-8) at error correction level M, the smallest version it fits;
// empty for an empty text or one too long for any code.
qr_matrix encode_qr(const QString& text);

// The largest whole module size at which a code of `modules` and its quiet zone fit in a
// square of `side` pixels; 0 when not even one pixel a module fits.
int qr_module_px(int side, int modules);

class qr_code : public QWidget {
  Q_OBJECT

 public:
  explicit qr_code(QWidget* parent = nullptr);

  // Encodes `text` (nothing is drawn for an empty one).
  void set_text(const QString& text);
  const QString& text() const { return text_; }
  const qr_matrix& matrix() const { return matrix_; }

  // The white square of the code and its quiet zone as drawn at the widget's size, centred;
  // empty when there is no code or it does not fit.
  QRect code_rect() const;
  int module_px() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  qr_matrix matrix_;
};

}  // namespace vorante
