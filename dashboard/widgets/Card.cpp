/*
 * Paints a card as a white rounded rectangle over a few translucent shadow layers, handing the
 * drawing to drawNinePatch with fixed edge margins, and gives the card a vertical body layout
 * whose margins leave room for that shadow. makeTitledCard puts such a card into a host with zero
 * margins, adds a title row of icon and label, and returns the card's body so callers add their
 * content below the title.
 */
#include "Card.h"

#include "Icons.h"
#include "Theme.h"
#include "TintedBox.h"

#include <QHBoxLayout>
#include <QLabel>

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kShadow = 4;
constexpr qreal kRadius = 16.0;
constexpr int kPadding = 20;
}  // namespace

Card::Card(QWidget* parent) : QFrame(parent), body_(new QVBoxLayout(this))
{
    // Each side gets padding plus shadow width (24), but the top gets 2 less and the bottom 2 more
    // because the shadow sits lower than the card: 22 at the top, 26 at the bottom.
    body_->setContentsMargins(kPadding + kShadow, kPadding + kShadow - 2, kPadding + kShadow, kPadding + kShadow + 2);
    body_->setSpacing(12);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The shadow reaches kShadow + its own radius from the card's edge.
    const int m = kShadow + int(kRadius) + kShadow + 1;
    drawNinePatch(painter, rect(), QMargins(m, m, m, m + 2), QStringLiteral("talvoro-card"),
                  [](QPainter& p, const QRect& area) {
                      p.setRenderHint(QPainter::Antialiasing);
                      // The card is inset by the shadow width and raised by 2, leaving more room
                      // for the shadow below it than above.
                      const QRectF card = QRectF(area).adjusted(kShadow, kShadow - 2, -kShadow, -kShadow - 2);
                      // Shadow: a few translucent layers below the card.
                      p.setPen(Qt::NoPen);
                      // Drawn from the widest layer inward; each layer has alpha 10, so overlaps
                      // darken towards the card, and layers grow more downward (i + 1) than upward
                      // (0.3 i).
                      for (int i = kShadow; i >= 1; --i) {
                          p.setBrush(QColor(0, 0, 0, 10));
                          p.drawRoundedRect(card.adjusted(-i * 0.7, -i * 0.3, i * 0.7, i * 1.0 + 1), kRadius + i,
                                            kRadius + i);
                      }
                      p.setBrush(Qt::white);
                      p.drawRoundedRect(card, kRadius, kRadius);
                  });
}

QVBoxLayout* makeTitledCard(QWidget* host, char16_t icon, const QString& title, QHBoxLayout** titleRow)
{
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new Card(host);
    outer->addWidget(card);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(Icons::label(icon, Theme::primary, 28, QString()));
    auto* label = new QLabel(title);
    Theme::setRole(label, Theme::Role::Title);
    row->addWidget(label, 1);
    card->body()->addLayout(row);
    if (titleRow)
        *titleRow = row;
    return card->body();
}
