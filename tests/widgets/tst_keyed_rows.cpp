/*
 * Tests that KeyedRows::sync reuses each row whose key is still present and creates rows only for
 * new keys. It also checks that the layout order follows the new key list and that a removed row
 * is hidden at once and deleted on a later event-loop pass. A Row's focus and busy flag belong to
 * that widget, so they survive a sync only if the same widget is kept.
 */
#include "KeyedRows.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A row with a button and an in-progress indicator, as list rows have.
class Row final : public QPushButton {
public:
    explicit Row(const QString& key) : QPushButton(key) { setObjectName(key); }
    bool busy = false;
};

// Lists the object names of the layout's items from top to bottom. It expects every layout item to
// hold a widget.
QStringList order(const QVBoxLayout* layout)
{
    QStringList names;
    for (int i = 0; i < layout->count(); ++i)
        names << layout->itemAt(i)->widget()->objectName();
    return names;
}

}  // namespace

class KeyedRowsTest final : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheirKeysWhenTheListReorders();
    void rowRemovedFromItsOwnClickIsDeletedLater();
    void equalKeysAreMatchedInOrder();
};

void KeyedRowsTest::rowsFollowTheirKeysWhenTheListReorders()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    KeyedRows<QString, Row> rows(layout);
    // Counts calls to the factory, so the test can tell a reused row from a newly built one.
    int made = 0;
    const auto make = [&](const QString& key) {
        ++made;
        return new Row(key);
    };
    rows.sync({"a", "b", "c"}, make);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(made, 3);

    Row* b = rows.at(1);
    Row* c = rows.at(2);
    // Focus and busy are state that a freshly made row would not have. They show whether sync
    // moved the existing widgets.
    b->setFocus();
    QTRY_VERIFY(b->hasFocus());
    c->busy = true;

    // Going from a,b,c to c,a,b only reorders the keys. The count stays at 3, and c and b keep
    // their flags.
    rows.sync({"c", "a", "b"}, make);
    QCOMPARE(made, 3);  // nothing rebuilt
    QCOMPARE(order(layout), (QStringList{"c", "a", "b"}));
    QCOMPARE(rows.at(0), c);
    QCOMPARE(rows.at(2), b);
    QVERIFY(b->hasFocus());
    QVERIFY(c->busy);
    QVERIFY(!rows.at(1)->busy);

    // A key that is gone: its row leaves the layout at once and is deleted later.
    QPointer<Row> a = rows.at(1);
    // Key "a" is gone and "d" is new. Only "d" is built, so the count rises from 3 to 4.
    rows.sync({"c", "d", "b"}, make);
    QCOMPARE(made, 4);
    QCOMPARE(order(layout), (QStringList{"c", "d", "b"}));
    QVERIFY(a && a->isHidden());
    // QTRY_VERIFY runs the event loop until the QPointer clears, which shows that the deferred
    // deletion happened.
    QTRY_VERIFY(!a);
    QVERIFY(b->hasFocus());
}

void KeyedRowsTest::rowRemovedFromItsOwnClickIsDeletedLater()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    KeyedRows<QString, Row> rows(layout);
    rows.sync({"x", "y"}, [](const QString& key) { return new Row(key); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<Row> x = rows.at(0);
    // The click's handler drops the clicked row while its signal is being emitted.
    connect(x, &QPushButton::clicked, this, [&] { rows.sync({"y"}, [](const QString& key) { return new Row(key); }); });
    QTest::mouseClick(x, Qt::LeftButton);
    QCOMPARE(rows.size(), std::size_t(1));
    QTRY_VERIFY(!x);
}

void KeyedRowsTest::equalKeysAreMatchedInOrder()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    KeyedRows<QString, Row> rows(layout);
    const auto make = [](const QString& key) { return new Row(key); };
    rows.sync({"same", "same"}, make);
    Row* first = rows.at(0);
    Row* second = rows.at(1);
    // With duplicate keys, the existing rows are matched to the new "same" keys in their old
    // order, and "other" is built at index 0.
    rows.sync({"other", "same", "same"}, make);
    QCOMPARE(rows.at(1), first);
    QCOMPARE(rows.at(2), second);
    QCOMPARE(rows.size(), std::size_t(3));
}

QTEST_MAIN(KeyedRowsTest)
#include "tst_keyed_rows.moc"
