#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;
class Spinner;

// A card that lists things the server reported: a header with an icon, the
// title and a small spinner at its right end, then one of a large centred
// spinner, a centred grey message, or the rows (in rowsLayout()).
class ListPanel final : public QWidget {
    Q_OBJECT
public:
    ListPanel(char16_t icon, const QString& title, QWidget* parent = nullptr);

    enum class Body { Loading, Message, Rows };
    // The small spinner in the header (a refresh is running).
    void setRefreshing(bool refreshing);
    // What the body shows; message is used for Body::Message.
    void showBody(Body body, const QString& message = QString());
    // A list the server may not have: while loading with no list yet, the
    // large spinner; no list, unavailableText; an empty one, emptyText; else
    // the rows. The header spinner runs while loading.
    void showList(bool loading, bool available, bool empty, const QString& unavailableText,
                  const QString& emptyText);

    QVBoxLayout* rowsLayout() const { return rowsLayout_; }
    bool refreshing() const;
    Body body() const { return body_; }
    QString message() const;

private:
    Spinner* headerSpinner_;
    Spinner* bodySpinner_;
    QLabel* message_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    Body body_ = Body::Message;
};
