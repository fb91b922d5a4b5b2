// The benchmark's plain reference writes the batch window's saved file and clipboard
// text byte for byte, on lists with every kind of row.
#include "tests/support/batch_window.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>

using namespace octavane;
using namespace octavane::testing;

class TestStreamBound : public QObject {
    Q_OBJECT
private slots:
    void sameBytes_data();
    void sameBytes();
};

void TestStreamBound::sameBytes_data()
{
    QTest::addColumn<QByteArray>("list");
    const QByteArray kinds = "1.2.3.4\r\n300.1.1.1\r\n\r\n 12.1.1.1 \n1.2.3\r1.2.3.4.5\n10\n25e-1.35e-1.0.0\n1..2.3\n"
                             "abc\n\xC3\xA4.1.1.1\n-0.4.1.1.1\n1e999.0.0.0\n\xF0\x9F\x98\x80\n255.255.255.255";
    QTest::newRow("final LF") << kinds + "\n";
    QTest::newRow("final CR LF") << kinds + "\r\n";
    QTest::newRow("no final line end") << kinds;
}

void TestStreamBound::sameBytes()
{
    QFETCH(QByteArray, list);
    BatchWindow w;
    const QString path = w.write("list.txt", list);
    w.files.openAnswers = {{path}};
    w.files.saveAnswers = {w.dir.filePath("saved.txt")};
    w.form.PushButton4->click();
    w.form.PushButton2->click();
    w.form.SetTicks(Form2::Ticks::All);
    w.form.PushButton3->click();
    w.form.PushButton8->click();
    QCOMPARE(QProcess::execute(OCTAVANE_STREAM_BOUND, {path, w.dir.filePath("bound.txt")}), 0);
    QCOMPARE(QProcess::execute(OCTAVANE_STREAM_BOUND, {"--clipboard", path, w.dir.filePath("clipboard.txt")}), 0);
    QCOMPARE(w.read("saved.txt"), w.read("bound.txt"));
    QCOMPARE(QApplication::clipboard()->text().toUtf8(), w.read("clipboard.txt"));
}

QTEST_MAIN(TestStreamBound)
#include "test_stream_bound.moc"
