// `zelkora FILE` and `zelkora FOLDER`: where the lists start, which file the first main window
// shows and selects, and what a name that cannot be loaded gives.

#include "support/ChildProcess.h"
#include "support/DiskBytes.h"
#include "support/SwitchingSupport.h"
#include "support/TestSupport.h"
#include "windows/WindowSwitcher.h"
#include "windows/common/Fonts.h"
#include "windows/files/DataLists.h"
#include "windows/files/FileList.h"
#include "windows/files/FolderList.h"
#include "windows/files/StartRequest.h"
#include "windows/study/CardSlot.h"
#include "windows/study/MainWindow.h"
#include "windows/study/OneCardWindow.h"
#include "windows/study/StudyCards.h"
#include "windows/study/StudyTables.h"
#include "windows/widgets/TextBox.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace zelk;
using namespace zelk::test;

namespace {

// A page whose first question names where it was read from.
QStringList pageFrom(const QString& where) {
    QStringList page = TempDataFolder::page();
    page[3] = where;
    return page;
}

// Arguments as a shell gives them: typed text, in UTF-8.
QList<FileName> typed(const QStringList& arguments) {
    return QList<FileName>(arguments.begin(), arguments.end());
}

} // namespace

class StartFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void requestFromArguments_data();
    void requestFromArguments();
    void firstMainWindow_data();
    void firstMainWindow();
    void namesInCodePage932Bytes_data();
    void namesInCodePage932Bytes();
    void laterMainWindowsStartInTheFolderWithoutTheFile();
    void unreadableFileGivesTheLoadMessage();

private:
    void startWith(const QStringList& arguments) { startWith(typed(arguments)); }
    void startWith(const QList<FileName>& arguments);
    MainWindow* mainWindow() const { return m_switcher->mainWindow(); }
    QString shownFolder() const {
        return mainWindow()->findChild<FolderList*>(QStringLiteral("Dir1"))->path().text();
    }
    QString fileNameBox() const {
        return mainWindow()->findChild<QLineEdit*>(QStringLiteral("Textname"))->text();
    }
    QString firstQuestion() const { return mainWindow()->study().cardBox(1, CardSlot::QuestionFace)->text(); }
    QString selectedFile() const {
        return mainWindow()->findChild<FileList*>(QStringLiteral("File1"))->selectedName();
    }

    QString m_originalFolder;
    std::unique_ptr<TempDataFolder> m_start; // the folder the program is started in
    std::unique_ptr<TempDataFolder> m_data;  // the folder a file manager opens a lesson from
    ScriptedMessages* m_messages = nullptr;
    std::unique_ptr<StudyTables> m_tables;
    std::unique_ptr<WindowSwitcher> m_switcher;
};

void StartFileTest::initTestCase() {
    installFontSubstitutions();
    m_originalFolder = QDir::currentPath();
}

void StartFileTest::init() {
    m_messages = &ScriptedMessages::install();
    m_start = std::make_unique<TempDataFolder>();
    m_data = std::make_unique<TempDataFolder>();
    // The start folder holds a lesson of the same name: a load from the wrong folder shows.
    m_start->writeLines(QStringLiteral("lesson.dat"), pageFrom(QStringLiteral("start folder")));
    m_data->writeLines(QStringLiteral("animals.dat"), pageFrom(QStringLiteral("animals")));
    m_data->writeLines(QStringLiteral("lesson.dat"), pageFrom(QStringLiteral("data folder")));
    // Plain text of another name: "Open With" offers the program for every text file.
    m_data->writeLines(QStringLiteral("notes.md"), pageFrom(QStringLiteral("notes")));
    QVERIFY(QDir(m_data->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QDir::setCurrent(m_start->path()));
    m_tables = std::make_unique<StudyTables>();
    m_switcher = std::make_unique<WindowSwitcher>(*m_tables);
}

void StartFileTest::cleanup() {
    destroyProgramWindows();
    settle();
    m_switcher.reset();
    m_tables.reset();
    QVERIFY(QDir::setCurrent(m_originalFolder));
    m_start.reset();
    m_data.reset();
}

void StartFileTest::cleanupTestCase() {
    // Lists opened after these tests start in the current folder again.
    DataLists::setStartFolder(QString());
}

void StartFileTest::startWith(const QList<FileName>& arguments) {
    m_switcher->start(StartRequest::fromArguments(arguments, QDir::currentPath()));
    QTRY_VERIFY(mainWindow() && mainWindow()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    settle();
}

void StartFileTest::requestFromArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder"); // relative to the data folder; "=" the current folder
    QTest::addColumn<QString>("file");   // relative to the data folder, or empty

    const QString data = QStringLiteral("DATA");
    QTest::newRow("no argument") << QStringList{} << QStringLiteral("=") << QString();
    QTest::newRow("a folder") << QStringList{data} << QString() << QString();
    QTest::newRow("a folder with a slash at its end")
        << QStringList{data + QStringLiteral("/sub/")} << QStringLiteral("sub") << QString();
    QTest::newRow("a file") << QStringList{data + QStringLiteral("/lesson.dat")} << QString()
                            << QStringLiteral("lesson.dat");
    QTest::newRow("a file through .. ") << QStringList{data + QStringLiteral("/sub/../lesson.dat")}
                                        << QString() << QStringLiteral("lesson.dat");
    QTest::newRow("a file that does not exist")
        << QStringList{data + QStringLiteral("/gone.dat")} << QString() << QStringLiteral("gone.dat");
    QTest::newRow("a file in a folder that does not exist")
        << QStringList{data + QStringLiteral("/none/lesson.dat")} << QStringLiteral("=")
        << QStringLiteral("none/lesson.dat");
    QTest::newRow("options before the name are passed over")
        << QStringList{QStringLiteral("--verbose"), QStringLiteral("-x"), data} << QString() << QString();
    QTest::newRow("the first name counts")
        << QStringList{data + QStringLiteral("/lesson.dat"), data + QStringLiteral("/sub")} << QString()
        << QStringLiteral("lesson.dat");
    QTest::newRow("after -- a name may begin with a dash")
        << QStringList{QStringLiteral("--"), data + QStringLiteral("/-odd.dat")} << QString()
        << QStringLiteral("-odd.dat");
    QTest::newRow("an empty argument is no name") << QStringList{QString(), data} << QString() << QString();
}

void StartFileTest::requestFromArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    const QString data = QDir(m_data->path()).absolutePath();
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("DATA"), data);
    const StartRequest request = StartRequest::fromArguments(typed(arguments), m_start->path());
    QCOMPARE(request.folder.text(), folder == QLatin1String("=")
                                        ? QDir(m_start->path()).absolutePath()
                                        : QDir::cleanPath(data + QLatin1Char('/') + folder));
    QCOMPARE(request.file.text(), file.isEmpty() ? QString() : data + QLatin1Char('/') + file);
}

void StartFileTest::firstMainWindow_data() {
    QTest::addColumn<QString>("argument");   // relative to the data folder; "-" none at all
    QTest::addColumn<bool>("inDataFolder");  // the lists show the data folder, else the start folder
    QTest::addColumn<QString>("loaded");     // the file-name box, empty when nothing was loaded
    QTest::addColumn<QString>("selected");   // the file list's selection
    QTest::addColumn<QString>("question");   // card 1's question
    QTest::addColumn<QString>("failedName"); // the name in the load's message, or none

    const QString placeholder = QStringLiteral("問題１");
    QTest::newRow("no argument: the start folder, placeholders")
        << QStringLiteral("-") << false << QString() << QString() << placeholder << QString();
    QTest::newRow("a folder: its lists, placeholders")
        << QString() << true << QString() << QString() << placeholder << QString();
    QTest::newRow("a data file: selected and loaded in its folder")
        << QStringLiteral("lesson.dat") << true << QStringLiteral("lesson.dat")
        << QStringLiteral("lesson.dat") << QStringLiteral("data folder") << QString();
    QTest::newRow("the first file of the list")
        << QStringLiteral("animals.dat") << true << QStringLiteral("animals.dat")
        << QStringLiteral("animals.dat") << QStringLiteral("animals") << QString();
    QTest::newRow("plain text of another name: loaded, the list has no row for it")
        << QStringLiteral("notes.md") << true << QStringLiteral("notes.md") << QString()
        << QStringLiteral("notes") << QString();
    QTest::newRow("a file that does not exist: the load's message in its folder")
        << QStringLiteral("gone.dat") << true << QString() << QString() << placeholder
        << QStringLiteral("gone.dat");
    QTest::newRow("a named pipe: the load's message, no wait for a writer")
        << QStringLiteral("pipe.dat") << true << QString() << QString() << placeholder
        << QStringLiteral("pipe.dat");
    QTest::newRow("a folder that does not exist: the message, the start folder, nothing of it loaded")
        << QStringLiteral("none/lesson.dat") << false << QString() << QString() << placeholder
        << QStringLiteral("lesson.dat");
}

void StartFileTest::firstMainWindow() {
    QFETCH(QString, argument);
    QFETCH(bool, inDataFolder);
    QFETCH(QString, loaded);
    QFETCH(QString, selected);
    QFETCH(QString, question);
    QFETCH(QString, failedName);

    const QString data = QDir(m_data->path()).absolutePath();
    if (argument == QLatin1String("pipe.dat"))
        QCOMPARE(::mkfifo(QFile::encodeName(m_data->filePath(argument)).constData(), 0644), 0);
    startWith(argument == QLatin1String("-")
                  ? QStringList{}
                  : QStringList{QDir::cleanPath(data + QLatin1Char('/') + argument)});

    QCOMPARE(shownFolder(), inDataFolder ? data : QDir(m_start->path()).absolutePath());
    QCOMPARE(fileNameBox(), loaded);
    QCOMPARE(selectedFile(), selected);
    QCOMPARE(firstQuestion(), question);
    // A load writes its working copy beside the file; nothing is written elsewhere.
    QCOMPARE(m_data->exists(QStringLiteral("kpri.da1")), !loaded.isEmpty());
    QVERIFY(!m_start->exists(QStringLiteral("kpri.da1")));
    if (failedName.isEmpty()) {
        QVERIFY(m_messages->shown.isEmpty());
    } else {
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown.first().text, StudyCards::loadFailureText(failedName));
    }
    QCOMPARE(visibleProgramWindows(), QStringList{QStringLiteral("zelkmain")});
}

void StartFileTest::namesInCodePage932Bytes_data() {
    // What a file manager passes for a folder unpacked from a Japanese Windows archive: the
    // names' own bytes, here 第1課 and 第1課.dat in code page 932.
    QTest::addColumn<bool>("withFile");
    QTest::newRow("the folder") << false;
    QTest::newRow("a lesson in it") << true;
}

void StartFileTest::namesInCodePage932Bytes() {
    QFETCH(bool, withFile);
    const QByteArray cp932 = "\x91\xe6"
                             "1\x89\xdb";
    const QByteArray folder = QFile::encodeName(QDir(m_data->path()).absolutePath()) + '/' + cp932;
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const auto removeFolder = qScopeGuard([folder] { removeTree(folder); });
    const QByteArray lesson = folder + '/' + cp932 + ".dat";
    writeBytes(FileName::fromBytes(lesson), crlfLines(pageFrom(QStringLiteral("第1課"))));

    startWith(QList<FileName>{FileName::fromBytes(withFile ? lesson : folder)});
    QCOMPARE(mainWindow()->findChild<FolderList*>(QStringLiteral("Dir1"))->path().bytes(), folder);
    QCOMPARE(shownFolder(), QDir(m_data->path()).absolutePath() + QStringLiteral("/第1課"));
    QCOMPARE(fileNameBox(), withFile ? QStringLiteral("第1課.dat") : QString());
    QCOMPARE(selectedFile(), withFile ? QStringLiteral("第1課.dat") : QString());
    QCOMPARE(firstQuestion(), withFile ? QStringLiteral("第1課") : QStringLiteral("問題１"));
    QVERIFY(m_messages->shown.isEmpty());
    // The working copy went into that very folder, beside the lesson.
    QCOMPARE(entryBytes(folder).contains("kpri.da1"), withFile);
}

// The file belongs to the first main window alone; every later window starts in its folder, as
// the lists would at the folder the program was started in.
void StartFileTest::laterMainWindowsStartInTheFolderWithoutTheFile() {
    const QString data = QDir(m_data->path()).absolutePath();
    startWith(QStringList{data + QStringLiteral("/lesson.dat")});
    QCOMPARE(fileNameBox(), QStringLiteral("lesson.dat"));
    MainWindow* first = mainWindow();

    clickButton(first, QStringLiteral("Command5"));
    QTRY_VERIFY(m_switcher->oneCardWindow() && m_switcher->oneCardWindow()->isVisible());
    settle();
    OneCardWindow* oneCard = m_switcher->oneCardWindow();
    QCOMPARE(oneCard->findChild<FolderList*>(QStringLiteral("Dir1"))->path().text(), data);
    QCOMPARE(oneCard->study().cardBox(1, CardSlot::QuestionFace)->text(), QStringLiteral("問題１"));

    clickButton(oneCard, QStringLiteral("Command1"));
    QTRY_VERIFY(mainWindow() && mainWindow() != first && mainWindow()->isVisible());
    settle();
    QCOMPARE(shownFolder(), data);
    QCOMPARE(fileNameBox(), QString());
    QCOMPARE(firstQuestion(), QStringLiteral("問題１"));
    QVERIFY(m_messages->shown.isEmpty());
}

// A lesson the learner may not read: the load's message, and the program carries on in the
// file's folder. Permissions hold only for an unprivileged user: as root, the test runs this one
// case again in a fresh process as "nobody" (setpriv), where it makes its own folders.
void StartFileTest::unreadableFileGivesTheLoadMessage() {
    if (runsAsRoot()) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is missing: no unprivileged user to run as");
        // A copy of this program that the other user may run, wherever the build lies (a
        // checkout under /root is closed to it).
        QTemporaryDir runnable(QDir::tempPath() + QStringLiteral("/zelk-start-file-XXXXXX"));
        const QString program = runnable.filePath(QStringLiteral("tst_start_file"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QVERIFY(QFile::setPermissions(runnable.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther));
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Somewhere the other user may stand; this test's folders are root's own.
        child.setWorkingDirectory(QDir::tempPath());
        child.start(setpriv,
                    {QStringLiteral("--reuid=%1").arg(childUserId()),
                     QStringLiteral("--regid=%1").arg(childUserId()), QStringLiteral("--clear-groups"),
                     program, QString::fromLatin1(QTest::currentTestFunction())});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        if (output.contains("SKIP   :"))
            QSKIP(output.constData());
        return;
    }
    const QString path = m_data->filePath(QStringLiteral("lesson.dat"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
    if (QFile(path).open(QIODevice::ReadOnly))
        QSKIP("this user reads a file of mode 000");

    startWith(QStringList{path});
    QCOMPARE(shownFolder(), QDir(m_data->path()).absolutePath());
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown.first().text, StudyCards::loadFailureText(QStringLiteral("lesson.dat")));
    QCOMPARE(fileNameBox(), QString());
    QCOMPARE(firstQuestion(), QStringLiteral("問題１"));
    QCOMPARE(visibleProgramWindows(), QStringList{QStringLiteral("zelkmain")});
    QVERIFY(!m_data->exists(QStringLiteral("kpri.da1")));
}

QTEST_MAIN(StartFileTest)
#include "tst_start_file.moc"
