#pragma once

#include <QLineEdit>

// A read-only value field that always shows its whole text. A plain line edit scrolls a text
// that is too long for it, so a right-aligned "17258 kWh" came out as "7258 kWh": a wrong
// number. This field draws the text in the largest font, down to 5 points, in which it fits;
// the font set on the field (also by screen scaling) is the largest size used.
class TWertFeld : public QLineEdit {
    Q_OBJECT
public:
    explicit TWertFeld(QWidget* parent = nullptr);
    // Room for text inside the frame and margins.
    int textBreite() const;
    // The font the current text is drawn in.
    QFont passendeSchrift() const { return font(); }

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void einpassen();

    double m_grundPunkte = 0; // the field's own font size, before fitting
    bool m_passtAn = false;   // a font change of our own, not the owner's
};
