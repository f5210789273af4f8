// The windows under a dark desktop theme: the main window, the one-card window and the editor
// are drawn exactly as on a light desktop. The desktop's colours reach Qt only through a real
// display and a platform theme (the offscreen display ignores both), so each look is rendered by
// a child run of this program on an X server of the test's own (Xvfb), with the desktop's
// settings in its environment: KDE Plasma's colour file in XDG_CONFIG_HOME/kdeglobals, and GNOME's
// GTK theme through Qt's gtk3 platform theme. Each case also renders the dark desktop with the
// desktop's own look, which must differ, so that a dark palette that never arrived cannot pass.

#include "support/TestSupport.h"
#include "windows/common/Fonts.h"
#include "windows/common/ProgramLook.h"
#include "windows/editor/EditorWindow.h"
#include "windows/files/FileList.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/study/StudyCards.h"
#include "windows/study/StudyTables.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <memory>

using namespace zelk;

namespace {

const QStringList windowNames{QStringLiteral("main"), QStringLiteral("one-card"), QStringLiteral("editor"),
                              QStringLiteral("menu")};

// Breeze Dark's colours, as Plasma writes them into kdeglobals.
const char kdeDarkColours[] = "[Colors:Button]\n"
                              "BackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n"
                              "[Colors:Selection]\n"
                              "BackgroundNormal=61,174,233\nForegroundNormal=252,252,252\n"
                              "[Colors:Tooltip]\n"
                              "BackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n"
                              "[Colors:View]\n"
                              "BackgroundAlternate=35,38,41\nBackgroundNormal=27,30,32\n"
                              "ForegroundLink=41,128,185\nForegroundNormal=252,252,252\n"
                              "ForegroundVisited=127,140,141\n"
                              "[Colors:Window]\n"
                              "BackgroundNormal=42,46,50\nForegroundNormal=252,252,252\n";

// A lesson whose cards show questions (blue) and answers (red) side by side.
QByteArray lesson() {
    QByteArray text = "色の名前\n基本編\n英語で何と言う？\n";
    const char* questions[] = {"赤", "青", "白", "黒", "緑", "黄", "茶", "紫", "灰", "桃"};
    const char* answers[] = {"red",    "blue",  "white",  "black", "green",
                             "yellow", "brown", "purple", "grey",  "pink"};
    for (const char* question : questions)
        text += QByteArray(question) + '\n';
    for (const char* answer : answers)
        text += QByteArray(answer) + '\n';
    return text;
}

// The child: builds the three windows with a lesson loaded and writes each window's drawing to
// OUT/NAME.png. With --desktop-look it leaves the desktop's style and palette in place.
int renderWindows(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString out = arguments.value(2);
    if (!arguments.contains(QStringLiteral("--desktop-look")))
        installProgramLook();
    installFontSubstitutions();
    // A caret that does not blink is drawn alike in every run.
    QApplication::setCursorFlashTime(0);
    test::ScriptedMessages::install();

    StudyTables tables;
    auto main = std::make_unique<MainWindow>(tables.mainWindow);
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get()))
        return 2;
    main->study().loadFile(QStringLiteral("lesson.dat"));
    for (const char* turned : {"SSTab2", "SSTab7", "SSTab10"})
        main->findChild<CardSlot*>(QString::fromLatin1(turned))->setCurrentIndex(CardSlot::AnswerFace);

    auto oneCard = std::make_unique<OneCardWindow>(tables.oneCardWindow, nullptr);
    oneCard->show();
    auto* editor = new EditorWindow(main.get());
    editor->show();
    if (!QTest::qWaitForWindowExposed(oneCard.get()) || !QTest::qWaitForWindowExposed(editor))
        return 2;
    oneCard->study().loadFile(QStringLiteral("lesson.dat"));
    editor->findChild<FileList*>(QStringLiteral("File1"))->selectName(QStringLiteral("lesson.dat"));
    QTest::qWait(50);
    QMenu* fileMenu = main->menuBar()->actions().constFirst()->menu();
    const QList<QWidget*> windows{main->centralWidget(), oneCard.get(), editor, fileMenu};
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (!windows[i]->grab().save(QDir(out).filePath(windowNames[i] + QStringLiteral(".png"))))
            return 3;
    }
    delete editor;
    return 0;
}

// Share of pixels in which two drawings differ, 1 when their sizes differ.
double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x)
            differing += lineA[x] != lineB[x];
    }
    return double(differing) / (double(first.width()) * first.height());
}

} // namespace

class DarkDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cardsLookAlike_data();
    void cardsLookAlike();
    void plainDesktopKeepsItsLook();
    void themeChangeWhileRunningKeepsTheLook();

private:
    // Renders the windows in a child under `environment`; the drawings by window name.
    QMap<QString, QImage> render(const QMap<QString, QString>& environment, bool desktopLook);

    QProcess m_xserver;
    QString m_display;
    QTemporaryDir m_data; // the child's current folder, holding the lesson
};

void DarkDesktopTest::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed (scripts/setup.sh installs it)");
    QVERIFY(m_data.isValid());
    QFile file(QDir(m_data.path()).filePath(QStringLiteral("lesson.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lesson());
    file.close();

    // A display of its own, its number drawn from a wide range rather than the lowest free one: a
    // server still shutting down keeps its abstract socket for a moment after giving up its
    // number. Xvfb writes the number once it takes connections, and ends at once on a taken one.
    for (int attempt = 0; attempt < 20 && m_display.isEmpty(); ++attempt) {
        const QString wanted = QStringLiteral(":%1").arg(100 + QRandomGenerator::global()->bounded(800));
        m_xserver.start(QStringLiteral("Xvfb"),
                        {wanted, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"),
                         QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(m_xserver.waitForStarted());
        QDeadlineTimer deadline(10000);
        while (!m_xserver.canReadLine() && m_xserver.state() == QProcess::Running && !deadline.hasExpired())
            m_xserver.waitForReadyRead(100);
        if (m_xserver.canReadLine())
            m_display = QStringLiteral(":") + QString::fromLatin1(m_xserver.readLine().trimmed());
        else
            m_xserver.waitForFinished(1000);
    }
    QVERIFY2(!m_display.isEmpty(), "Xvfb did not start");
}

void DarkDesktopTest::cleanupTestCase() {
    if (m_xserver.state() != QProcess::NotRunning) {
        m_xserver.terminate();
        m_xserver.waitForFinished(5000);
    }
}

QMap<QString, QImage> DarkDesktopTest::render(const QMap<QString, QString>& environment, bool desktopLook) {
    QTemporaryDir out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_CURRENT_DESKTOP", "KDE_SESSION_VERSION",
          "KDE_FULL_SESSION", "DESKTOP_SESSION", "GTK_THEME", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_display);
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());

    QProcess child;
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(m_data.path());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--render"), out.path()};
    if (desktopLook)
        arguments << QStringLiteral("--desktop-look");
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QMap<QString, QImage> drawings;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        qWarning() << "the render run ended with" << child.exitStatus() << child.exitCode();
        child.kill();
        child.waitForFinished();
        return drawings;
    }
    for (const QString& name : windowNames)
        drawings.insert(name, QImage(QDir(out.path()).filePath(name + QStringLiteral(".png"))));
    return drawings;
}

void DarkDesktopTest::cardsLookAlike_data() {
    QTest::addColumn<QString>("desktop");
    QTest::newRow("KDE Plasma, Breeze Dark colours in kdeglobals") << QStringLiteral("kde");
    QTest::newRow("GNOME, Adwaita:dark through Qt's gtk3 theme") << QStringLiteral("gtk3");
}

void DarkDesktopTest::cardsLookAlike() {
    QFETCH(QString, desktop);
    QTemporaryDir lightConfig;
    QTemporaryDir darkConfig;
    QTemporaryDir systemConfig; // no settings of this machine's /etc/xdg
    QMap<QString, QString> light{{QStringLiteral("XDG_CONFIG_HOME"), lightConfig.path()},
                                 {QStringLiteral("XDG_CONFIG_DIRS"), systemConfig.path()}};
    QMap<QString, QString> dark{{QStringLiteral("XDG_CONFIG_HOME"), darkConfig.path()},
                                {QStringLiteral("XDG_CONFIG_DIRS"), systemConfig.path()}};
    if (desktop == QLatin1String("kde")) {
        for (QMap<QString, QString>* environment : {&light, &dark}) {
            environment->insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
            environment->insert(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
            environment->insert(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
        }
        QFile colours(QDir(darkConfig.path()).filePath(QStringLiteral("kdeglobals")));
        QVERIFY(colours.open(QIODevice::WriteOnly));
        colours.write(kdeDarkColours);
    } else {
        const QString plugin =
            QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes/libqgtk3.so");
        if (!QFile::exists(plugin))
            QSKIP("Qt's gtk3 platform theme is not installed (qt6-gtk-platformtheme; scripts/setup.sh "
                  "installs it)");
        light.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
        light.insert(QStringLiteral("GTK_THEME"), QStringLiteral("Adwaita"));
        dark.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
        dark.insert(QStringLiteral("GTK_THEME"), QStringLiteral("Adwaita:dark"));
    }

    // The dark palette reaches the program: left to the desktop, the windows turn dark.
    const QMap<QString, QImage> lightDesktop = render(light, true);
    const QMap<QString, QImage> darkDesktop = render(dark, true);
    QCOMPARE(lightDesktop.size(), windowNames.size());
    QCOMPARE(darkDesktop.size(), windowNames.size());
    for (const QString& name : windowNames) {
        QVERIFY2(differingShare(lightDesktop[name], darkDesktop[name]) > 0.3,
                 qPrintable(QStringLiteral("the dark desktop did not reach the %1 window").arg(name)));
    }

    // In the program's own look, the dark desktop changes not one pixel.
    const QMap<QString, QImage> plain = render(light, false);
    const QMap<QString, QImage> underDark = render(dark, false);
    QCOMPARE(plain.size(), windowNames.size());
    QCOMPARE(underDark.size(), windowNames.size());
    const QString kept = QStringLiteral(ZELK_BINARY_DIR "/dark-desktop-artifacts/") + desktop;
    for (const QString& name : windowNames) {
        const double share = differingShare(plain[name], underDark[name]);
        if (share > 0) {
            QDir().mkpath(kept);
            plain[name].save(kept + QStringLiteral("/%1-light.png").arg(name));
            underDark[name].save(kept + QStringLiteral("/%1-dark.png").arg(name));
        }
        QVERIFY2(share == 0, qPrintable(QStringLiteral("%1 window: %2 % of its pixels change under the dark "
                                                       "desktop (drawings in %3)")
                                            .arg(name)
                                            .arg(share * 100, 0, 'f', 2)
                                            .arg(kept)));
    }
}

// On a desktop without a theme (a bare X session) Qt's own light look is the program's: the
// windows look as they always did there, as in the README's pictures.
void DarkDesktopTest::plainDesktopKeepsItsLook() {
    QTemporaryDir config;
    const QMap<QString, QString> bare{{QStringLiteral("XDG_CONFIG_HOME"), config.path()},
                                      {QStringLiteral("XDG_CONFIG_DIRS"), config.path()}};
    const QMap<QString, QImage> desktopLook = render(bare, true);
    const QMap<QString, QImage> programLook = render(bare, false);
    QCOMPARE(desktopLook.size(), windowNames.size());
    QCOMPARE(programLook.size(), windowNames.size());
    for (const QString& name : windowNames)
        QVERIFY2(desktopLook[name] == programLook[name], qPrintable(name));
}

// A desktop that switches its theme while the program runs hands Qt its colours again, the
// tooltips' among them; once the change has gone through, the program's own are back.
void DarkDesktopTest::themeChangeWhileRunningKeepsTheLook() {
    installProgramLook();
    QPalette dark(QColor(50, 50, 50));
    dark.setColor(QPalette::ToolTipBase, QColor(20, 20, 20));
    QApplication::setPalette(dark);
    QToolTip::setPalette(dark);
    QWidget window;
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&window, &change);
    QTRY_COMPARE(QToolTip::palette(), programPalette());
    QCOMPARE(QApplication::palette(), programPalette());
    QCOMPARE(programPalette().color(QPalette::Window), QColor(239, 239, 239));
    QCOMPARE(programPalette().color(QPalette::Base), QColor(Qt::white));
}

int main(int argc, char* argv[]) {
    if (argc > 2 && qstrcmp(argv[1], "--render") == 0)
        return renderWindows(argc, argv);
    QApplication app(argc, argv);
    DarkDesktopTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dark_desktop.moc"
