// The desktop's file chooser for pack and world files, in a process of its own: the app itself links only the
// toolkit's GUI module, which starts faster than the widgets a file dialog needs. Prints the chosen
// path and exits 0; exits 1 when the user cancels. With --folder it chooses a folder (the game's
// games/com.mojang folder) instead.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--folder")) {
        const QString folder = QFileDialog::getExistingDirectory(
            nullptr, QStringLiteral("Choose the game's games/com.mojang folder"), QDir::homePath());
        if (folder.isEmpty()) return 1;
        QTextStream(stdout) << folder << Qt::endl;
        return 0;
    }
    QString start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (start.isEmpty() || !QDir(start).exists()) start = QDir::homePath();
    // Name filters match case by case here: each letter is spelt both ways.
    const QString packs = QStringLiteral(
        "Packs and worlds (*.[mM][cC][pP][aA][cC][kK] *.[mM][cC][aA][dD][dD][oO][nN] "
        "*.[mM][cC][tT][eE][mM][pP][lL][aA][tT][eE] *.[mM][cC][wW][oO][rR][lL][dD])");
    // The patterns stay out of sight: the list says "Packs and worlds".
    const QString file = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open a pack file"), start,
                                                      packs + QStringLiteral(";;All files (*)"), nullptr,
                                                      QFileDialog::HideNameFilterDetails);
    if (file.isEmpty()) return 1;
    QTextStream(stdout) << file << Qt::endl;
    return 0;
}
