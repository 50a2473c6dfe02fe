/*
 * Builds the two log views: a black rounded box holding a list of a service's fixed lines, and a
 * read-only text block for container logs; both use a 12 pt fixed-width font. The list widget
 * keeps its lines and its scroll bar in state_, both filled once in the constructor.
 */
#include "ServiceLogsWidget.h"

#include "ControlTexts.h"
#include "Theme.h"

#include <QFontDatabase>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

QFont monospace()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    return font;
}

const QColor kLogGreen(0xA5, 0xD6, 0xA7);  // green 200 on black

}  // namespace

ServiceLogsWidget::ServiceLogsWidget(const QString& name, QWidget* parent)
    : QWidget(parent), serviceName(name), model_(new QStringListModel(this)), list_(new QListView)
{
    setObjectName(QStringLiteral("serviceLogs"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    list_->setObjectName(QStringLiteral("serviceLogLines"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFont(monospace());
    list_->setUniformItemSizes(true);  // entries are laid out as they scroll into view
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setAccessibleName("Service Logs: " + serviceName);
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, kLogGreen);
    palette.setColor(QPalette::Highlight, QColor(0x2E, 0x7D, 0x32));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    list_->setPalette(palette);
    list_->setModel(model_);
    // Reparents list_, made without a parent, into this widget; model_ is owned by this through
    // its constructor argument.
    layout->addWidget(list_);
    // The scroll bar pointer is stored before the lines load; it belongs to list_ and lives as
    // long as list_ does.
    state_._scrollController = list_->verticalScrollBar();
    _connectToLogs();
}

void ServiceLogsWidget::_connectToLogs()
{
    state_._logs = serviceLogLines(serviceName);
    // state_ and the model hold the same list; the view opens at the first line.
    model_->setStringList(state_._logs);
    list_->scrollToTop();
}

void ServiceLogsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Fills the whole widget; the 10 px layout margins leave a black border around the list, whose
    // base is also black.
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

QWidget* makeContainerLogsView(const QStringList& lines)
{
    // Returned without a parent, so the caller takes ownership.
    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("containerLogText"));
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(monospace());
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(lines.join('\n'));
    text->moveCursor(QTextCursor::Start);
    text->setAccessibleName(QStringLiteral("Log lines"));
    return text;
}
