#pragma once

#include <QObject>

namespace Velmor {
// Loads Qt's own German texts (file dialog, message-box buttons: "Suchen in:", "Abbrechen")
// and installs them for the application; the translator belongs to `besitzer`. False when
// the translations are not installed (Qt's dialogs then stay English).
bool installiereQtUebersetzung(QObject* besitzer);
} // namespace Velmor
