/*
 * Entry point of the zelkora-cards command-line tool: it sets up a Qt application, answers help
 * and version itself, and hands each subcommand the remaining arguments. The kind of application
 * is chosen from the raw first argument, because drawing a printing sheet needs fonts and so a GUI
 * application, while the other commands run on a core application. Usage errors exit with 2; help
 * and version print to standard output and exit with 0.
 */
#include "core/ProcessGuards.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstring>
#include <memory>

namespace {

const char* const Usage =
    "使い方: zelkora-cards <コマンド> [オプション] ...\n"
    "\n"
    "コマンド:\n"
    "  check FILE...          データファイルがどのように読まれるかを調べます\n"
    "  dump --json FILE       読み込んだページ表を JSON で出力します\n"
    "  sheet FILE... -o OUT.pdf 印刷シートを PDF に書き出します\n"
    "  import LIST -o FOLDER  単語の一覧（CSV・TSV）やパッケージ（.apkg）から\n"
    "                         データファイルを作ります\n"
    "  export FILE... -o OUT  データファイルの問題と答えを TSV・CSV・.apkg に書き出します\n"
    "\n"
    "データファイルはリンクでもかまいません。書き出すファイルの名前にリンクが"
    "あるときは、--force を付けても書き込みません。\n"
    "\n"
    "各コマンドの詳細: zelkora-cards <コマンド> --help\n";

} // namespace

int main(int argc, char* argv[]) {
    zelk::guardFileWrites();
    // Drawing the sheet needs fonts, hence a GUI application; nothing is shown, so it runs
    // on the offscreen platform unless told otherwise.
    const bool drawsSheet = argc > 1 && std::strcmp(argv[1], "sheet") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (drawsSheet) {
        // A platform the user has set is kept; only an empty one is replaced.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    zelk::useUtf8Text();
    QCoreApplication::setApplicationName(QStringLiteral("zelkora-cards"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELK_VERSION));

    const QStringList arguments = zelk::CommandLine::takeArguments(argc, argv);
    QTextStream out(stdout);
    // Without a command, the usage text goes to standard error with exit code 2, unlike an
    // explicit --help.
    if (arguments.size() < 2) {
        QTextStream(stderr) << QString::fromUtf8(Usage);
        return 2;
    }
    const QString command = arguments.at(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        out << QString::fromUtf8(Usage);
        return 0;
    }
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        out << zelk::CommandLine::versionLine() << '\n';
        return 0;
    }
    // The subcommand parses the rest, with "zelkora-cards <command>" as its program name.
    QStringList rest = arguments.mid(2);
    // For the arguments "zelkora-cards check a.txt", the subcommand gets "zelkora-cards check" and
    // then "a.txt".
    rest.prepend(arguments.at(0) + QLatin1Char(' ') + command);
    if (command == QLatin1String("check"))
        return runCheck(rest);
    if (command == QLatin1String("dump"))
        return runDump(rest);
    if (command == QLatin1String("sheet"))
        return runSheet(rest);
    if (command == QLatin1String("import"))
        return runImport(rest);
    if (command == QLatin1String("export"))
        return runExport(rest);
    // An unknown command is named before the usage text is printed.
    QTextStream(stderr) << QStringLiteral("不明なコマンドです: %1\n\n").arg(command)
                        << QString::fromUtf8(Usage);
    return 2;
}
