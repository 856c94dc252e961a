#include "app/ui/TForm1.h"

#include "common/core/VelmorVersion.h"

TForm1::TForm1(const QString& programmOrdner, QWidget* parent) : QMainWindow(parent) {
    Q_UNUSED(programmOrdner);
    setWindowTitle(QString::fromUtf8(Velmor::kProgrammTitel));
}
