// Paths in the data folder and the existence test of the shuffle.

#include "core/DataFolder.h"
#include "support/CoreTestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;

class DataFolderTest : public QObject {
    Q_OBJECT

private slots:
    void workingFileNames();
    void dataPath_data();
    void dataPath();
    void fileExists_data();
    void fileExists();
    void typedName_data();
    void typedName();
};

void DataFolderTest::workingFileNames() {
    QCOMPARE(workingCopyName(), QStringLiteral("kpri.da1"));
    QCOMPARE(scratchFileName(), QStringLiteral("kpri.da0"));
}

void DataFolderTest::dataPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("a.dat") << QStringLiteral("/a.dat");
    QTest::newRow("root, working copy")
        << QStringLiteral("/") << QStringLiteral("kpri.da1") << QStringLiteral("/kpri.da1");
    QTest::newRow("folder") << QStringLiteral("/home/taro/単語") << QStringLiteral("a.dat")
                            << QStringLiteral("/home/taro/単語/a.dat");
    QTest::newRow("folder ending in a separator")
        << QStringLiteral("/media/usb/") << QStringLiteral("a.dat") << QStringLiteral("/media/usb/a.dat");
    QTest::newRow("no name names the folder")
        << QStringLiteral("/home/taro") << QString() << QStringLiteral("/home/taro/");
}

void DataFolderTest::dataPath() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTEST(zelk::dataPath(folder, name), "path");
}

void DataFolderTest::fileExists_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("exists");

    QTest::newRow("file") << QStringLiteral("a.dat") << true;
    QTest::newRow("empty file") << QStringLiteral("empty.dat") << true;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    QTest::newRow("missing") << QStringLiteral("missing.dat") << false;
    QTest::newRow("link to a file") << QStringLiteral("link.dat") << true;
    QTest::newRow("dangling link") << QStringLiteral("dangling.dat") << false;
    QTest::newRow("no name") << QString() << false;
}

void DataFolderTest::fileExists() {
    QFETCH(QString, entry);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    test::writeBytes(dir.filePath(QStringLiteral("a.dat")), "x\r\n");
    test::writeBytes(dir.filePath(QStringLiteral("empty.dat")), QByteArray());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.dat")), dir.filePath(QStringLiteral("link.dat"))));
    QVERIFY(
        QFile::link(dir.filePath(QStringLiteral("gone.dat")), dir.filePath(QStringLiteral("dangling.dat"))));
    QTEST(zelk::fileExists(zelk::dataPath(dir.path(), entry)), "exists");
}

void DataFolderTest::typedName_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meant");

    const QString composed = QStringLiteral("ガイド.dat");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    QVERIFY(composed != decomposed);
    QTest::newRow("a Mac's decomposed name, typed composed")
        << QStringList{decomposed} << composed << decomposed;
    QTest::newRow("a composed name, typed decomposed") << QStringList{composed} << decomposed << composed;
    QTest::newRow("both spellings stand: the one typed")
        << QStringList{composed, decomposed} << composed << composed;
    QTest::newRow("no such name: the typed one")
        << QStringList{decomposed} << QStringLiteral("ガイド2.dat") << QStringLiteral("ガイド2.dat");
    // Case and width are other names on a Linux file system.
    QTest::newRow("another case") << QStringList{QStringLiteral("Guide.dat")} << QStringLiteral("guide.dat")
                                  << QStringLiteral("guide.dat");
    QTest::newRow("half-width kana stay another name")
        << QStringList{QStringLiteral("ｶﾞｲﾄﾞ.dat")} << composed << composed;
}

void DataFolderTest::typedName() {
    QFETCH(QStringList, entries);
    QFETCH(QString, typed);
    QTemporaryDir dir;
    for (const QString& name : entries)
        zelk::test::writeBytes(dir.filePath(name), "a\r\n");
    QTEST(zelk::typedName(dir.path(), typed), "meant");
}

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
