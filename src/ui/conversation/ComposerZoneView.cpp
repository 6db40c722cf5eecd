/*
 * Builds the composer column: the typing line, the reply or edit banner, a horizontal strip of
 * attachment chips, and the outlined input row with attach, poll, field and send. Text flows both
 * ways. Each change in the field goes into the store, and composerTextChanged brings changes made
 * elsewhere back through showText, which also sends typing notices. Each show* slot redraws one
 * part from the store when its signal fires, and the constructor calls each of them once for the
 * starting state. Sending, polls and uploads go to the store; file picking runs through the
 * replaceable m_chooseFiles.
 */
#include "ui/conversation/ComposerZoneView.h"

#include "ui/conversation/AttachmentChipItem.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/PlainField.h"
#include "ui/kit/SymbolButton.h"
#include "ui/style/WidgetTheme.h"
#include "ui/style/ZorvikFont.h"
#include "ui/style/ZorvikPalette.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <limits>

ComposerZoneView::ComposerZoneView(ZorvikStore& store, QWidget* parent)
    : QWidget(parent), m_store(store), m_typing(new ElidedLabel(0, this)), m_banner(new QWidget(this)),
      m_bannerText(new ElidedLabel(0, m_banner)),
      m_bannerClose(new SymbolButton(QString(), 12, QString(), m_banner)), m_chipStrip(new QScrollArea(this)),
      m_chipRow(new QWidget), m_chipLayout(new QHBoxLayout(m_chipRow)),
      m_inputRow(new PlainField(QStringLiteral("Nachricht schreiben …"), QMargins(12, 8, 12, 8), 11, this)),
      m_attach(new SymbolButton(QStringLiteral("plus.circle.fill"), 18, QStringLiteral("Datei anhängen"),
                                m_inputRow)),
      m_poll(
          new SymbolButton(QStringLiteral("chart.bar.xaxis"), 15, QStringLiteral("Abstimmung"), m_inputRow)),
      m_field(m_inputRow->lineEdit()),
      m_send(new SymbolButton(QStringLiteral("paperplane.fill"), 14, QStringLiteral("Senden"), m_inputRow)),
      m_chooseFiles([](QWidget* owner) {
          // Cancelling the dialog gives an empty list, so chooseFiles then uploads nothing.
          return QFileDialog::getOpenFileNames(owner, QStringLiteral("Datei anhängen"));
      })
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    // Every name is shown, however many: the lines wrap instead of widening the stage.
    m_typing->setFont(ZorvikFont::system(11));
    m_typing->setContentsMargins(16, 0, 16, 0);
    stack->addWidget(m_typing);

    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 0, 16, 0);
    m_bannerText->setFont(ZorvikFont::system(11.5, QFont::DemiBold));
    m_bannerClose->setGlyphText(QStringLiteral("✕"), 12);
    bannerRow->addWidget(m_bannerText, 1);
    bannerRow->addWidget(m_bannerClose);
    stack->addWidget(m_banner);

    // The strip has no frame and no scrollbars and is transparent; setWidgetResizable makes the
    // chip row follow the strip's size.
    m_chipStrip->setFrameShape(QFrame::NoFrame);
    m_chipStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipStrip->setWidgetResizable(true);
    m_chipStrip->viewport()->setAutoFillBackground(false);
    m_chipRow->setAutoFillBackground(false);
    m_chipLayout->setContentsMargins(16, 0, 16, 0);
    m_chipLayout->setSpacing(8);
    // This stretch stays the last item of the layout. Chips are inserted in front of it, which
    // keeps them packed to the left, and showChips relies on it always being there.
    m_chipLayout->addStretch(1);
    m_chipStrip->setWidget(m_chipRow);
    stack->addWidget(m_chipStrip);

    auto* outer = new QHBoxLayout;
    outer->setContentsMargins(14, 0, 14, 12);
    outer->addWidget(m_inputRow);
    stack->addLayout(outer);
    m_inputRow->setOutlined(true);
    QHBoxLayout* input = m_inputRow->row();
    input->setSpacing(9);
    m_field->setFrame(false);
    // QLineEdit cuts at 32767 characters by default; a long paste or edited message must stay whole.
    m_field->setMaxLength(std::numeric_limits<int>::max());
    m_field->setFont(ZorvikFont::system(13.5));
    m_field->setPlaceholderText(QStringLiteral("Nachricht schreiben …"));
    m_field->setAccessibleName(m_field->placeholderText());
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The circle colour is cleared here; recolor then gives the send button its accent circle.
    m_send->setCircleColor(QColor());
    // Attach and poll go at the front of the input row, send at its end.
    input->insertWidget(0, m_attach);
    input->insertWidget(1, m_poll);
    input->addWidget(m_send);

    // Every change of the field is the composer's text, however it came: typed, pasted, or put in by an
    // on-screen keyboard, dictation or a screen reader through the accessibility interface. The store's
    // echo of the same text leaves the field (and its cursor) alone.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_store.composerText())
            m_store.setComposerText(text);
    });
    // Return and the send button do the same thing; the store chooses between sending and editing.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_store.sendOrEditMessage(); });
    connect(m_send, &QAbstractButton::clicked, this, [this] { m_store.sendOrEditMessage(); });
    connect(m_poll, &QAbstractButton::clicked, this, [this] { m_store.setShowPollSheet(true); });
    connect(m_attach, &QAbstractButton::clicked, this, &ComposerZoneView::chooseFiles);
    connect(m_bannerClose, &QAbstractButton::clicked, this, &ComposerZoneView::closeBanner);

    connect(&store, &ZorvikStore::typingUsersChanged, this, &ComposerZoneView::showTyping);
    // Choosing to answer or edit a message leads straight to the field, ready to type.
    connect(&store, &ZorvikStore::replyTargetChanged, this, [this] {
        showBanner();
        // The isVisible test keeps a hidden composer, for example while no channel is open, from
        // taking the keyboard focus.
        if (m_store.replyTarget() && isVisible())
            m_field->setFocus(Qt::OtherFocusReason);
    });
    connect(&store, &ZorvikStore::editingTargetChanged, this, [this] {
        showBanner();
        if (m_store.editingTarget() && isVisible())
            m_field->setFocus(Qt::OtherFocusReason);
    });
    connect(&store, &ZorvikStore::pendingAttachmentsChanged, this, &ComposerZoneView::showChips);
    connect(&store, &ZorvikStore::composerTextChanged, this, &ComposerZoneView::showText);
    connect(&store, &ZorvikStore::isUploadingChanged, this, &ComposerZoneView::showUploading);

    // m_lastText is seeded first so the starting text is not later counted as a change that sends
    // a typing notice. setText's own textChanged matches the store, so nothing is written back.
    m_lastText = store.composerText();
    m_field->setText(m_lastText);
    showTyping();
    showBanner();
    showChips();
    showUploading();
    recolor();
}

// Example: names "A" and "B" give "A, B schreibt …", in the order the map returns its values.
QString ComposerZoneView::typingText(const TypingUserMap& typing)
{
    return QStringList(typing.values()).join(QStringLiteral(", ")) + QStringLiteral(" schreibt …");
}

void ComposerZoneView::showTyping()
{
    const TypingUserMap& typing = m_store.typingUsers();
    // When the map is empty the line is only hidden and keeps its old text.
    m_typing->setVisible(!typing.isEmpty());
    if (!typing.isEmpty())
        m_typing->setText(typingText(typing));
}

void ComposerZoneView::showBanner()
{
    // A reply wins over an edit when both are set; closing it shows the edit banner again.
    if (const std::optional<ZorvikMessage>& reply = m_store.replyTarget()) {
        m_bannerText->setText(QStringLiteral("Antwort an ") + reply->author.effectiveName());
        m_bannerClose->setAccessibleName(QStringLiteral("Antwort verwerfen"));
        m_banner->show();
    } else if (m_store.editingTarget()) {
        m_bannerText->setText(QStringLiteral("Nachricht bearbeiten"));
        m_bannerClose->setAccessibleName(QStringLiteral("Bearbeitung abbrechen"));
        m_banner->show();
    } else {
        m_banner->hide();
    }
}

// With both a reply and an edit set, the first close clears only the reply, and showBanner then
// shows the edit banner. Cancelling an edit also empties the composer text that "Bearbeiten"
// filled with the message.
void ComposerZoneView::closeBanner()
{
    if (m_store.replyTarget()) {
        m_store.setReplyTarget(std::nullopt);
        return;
    }
    m_store.setEditingTarget(std::nullopt);
    m_store.setComposerText(QString());
}

void ComposerZoneView::showChips()
{
    const QList<ZorvikAttachment>& pending = m_store.pendingAttachments();
    // Visibility is updated before the equality check, so the strip shows or hides even when the
    // list itself is unchanged.
    m_chipStrip->setVisible(!pending.isEmpty());
    if (pending == m_shownChips)
        return;
    m_shownChips = pending;
    // Removes and deletes every chip, leaving only the trailing stretch, then builds one chip per
    // pending attachment at its list position.
    while (m_chipLayout->count() > 1) {
        QLayoutItem* item = m_chipLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < pending.size(); ++i) {
        auto* chip = new AttachmentChipItem(pending.at(i), m_chipRow);
        // Removal goes by attachment id through the store. The store's pendingAttachmentsChanged
        // then runs showChips again, which rebuilds the strip.
        connect(chip, &AttachmentChipItem::removeRequested, this, [this](const QString& id) {
            // Only the list here changes; the uploaded file stays on the server.
            m_store.editPendingAttachments([&](QList<ZorvikAttachment>& list) {
                list.removeIf([&](const ZorvikAttachment& a) { return a.id == id; });
            });
        });
        m_chipLayout->insertWidget(int(i), chip);
    }
    // The strip is fixed to the row's preferred height, so it stays one row of chips tall.
    m_chipStrip->setFixedHeight(m_chipRow->sizeHint().height());
}

// setText runs only when the text differs, so the store's echo of typed text leaves the cursor
// where it is.
void ComposerZoneView::showText()
{
    const QString& text = m_store.composerText();
    if (m_field->text() != text)
        m_field->setText(text);
    // Every change of the text, typed or set from elsewhere, is a typing notice; the store limits the rate.
    if (text != m_lastText) {
        m_lastText = text;
        m_store.notifyTyping();
    }
}

void ComposerZoneView::showUploading()
{
    m_attach->setSymbol(m_store.isUploading() ? QStringLiteral("arrow.triangle.2.circlepath")
                                              : QStringLiteral("plus.circle.fill"));
}

void ComposerZoneView::chooseFiles()
{
    // Each chosen path is uploaded on its own, in the order the chooser returned them.
    const QStringList paths = m_chooseFiles(this);
    for (const QString& path : paths)
        m_store.uploadFile(path);
}

// The field's base is transparent so the outlined input row shows through behind it. The send
// button draws a white glyph on an accent circle.
void ComposerZoneView::recolor()
{
    const ZorvikTheme theme = widgetTheme(this);
    ZorvikPalette::setTextColour(m_typing, theme.textSecondary());
    ZorvikPalette::setTextColour(m_bannerText, theme.accent());
    m_bannerClose->setSymbolColor(theme.textSecondary());
    m_attach->setSymbolColor(theme.textSecondary());
    m_poll->setSymbolColor(theme.textSecondary());
    m_send->setSymbolColor(Qt::white);
    m_send->setCircleColor(theme.accent());
    QPalette field = m_field->palette();
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, theme.textPrimary());
    field.setColor(QPalette::PlaceholderText, theme.textSecondary());
    m_field->setPalette(field);
}

void ComposerZoneView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Theme colours come from the widget, so a palette change must tint every element again.
    if (event->type() == QEvent::PaletteChange)
        recolor();
}
