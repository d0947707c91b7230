/*
 * Implements the concrete control kinds on top of Control. Drawn kinds (Label, Image, Shape, Line)
 * paint a Canvas through paint(). The other kinds wrap a Qt widget: a line or plain-text editor, a
 * group box, a push button, a check box, a list widget or a rich text editor. Each constructor
 * creates its widget with the container's widget as parent and hands it to attach. Each clone
 * builds a new control in the same container, copies the base properties, then the kind's own
 * fields, then reruns its sizing. Setters store the old-style value, reapply it through fit,
 * applyOptions or applyGeometry and ask for a repaint, while Qt signals become the old events
 * through raise.
 */
#include "forms/controls.h"

#include "forms/hosted.h"
#include "forms/units.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <cmath>

namespace vb {

using detail::Canvas;
using detail::Hosted;
using detail::HostedArea;

namespace {

// The old captions end lines with CR LF or CR alone; Qt draws line feeds.
QString drawable(const QString& text)
{
    // Order matters: CR LF pairs are replaced first so each becomes one line feed; replacing lone
    // CR first would turn "a\r\nb" into "a\n\nb", one empty line too many.
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Maps the old alignment code to Qt: 1 to right, 2 to centre, any other value (0 included) to
// left; shared by label drawing, label auto-size and the single-line text box.
Qt::Alignment horizontal(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Style 0 gives no pen, 2 to 5 the dashed and dotted styles, and any other value (1, 6, negative)
// a solid line.
Qt::PenStyle penStyle(int borderStyle)
{
    switch (borderStyle) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Rounds the twips for a pixel length to a whole number, for sizes Qt measures in pixels but the
// control stores in twips.
int twW(int px) { return qRound(twX(px)); }
int twH(int px) { return qRound(twY(px)); }

} // namespace

// ---------------------------------------------------------------------------------------------
// The kinds' shared bases

void DrawnControl::attachCanvas()
{
    // A drawn kind paints on a Canvas that never takes focus; the Canvas is also its own host
    // link, so attach gets the same object twice.
    auto* w = new Canvas(Container()->containerWidget());
    w->setFocusPolicy(Qt::NoFocus);
    attach(w, w);
}

void ButtonControl::attachButton(QAbstractButton* button, detail::HostLink* link)
{
    // Buttons take focus by tab and by click; button_ is kept as the common QAbstractButton so
    // Caption works for every button kind.
    button->setFocusPolicy(Qt::StrongFocus);
    button_ = button;
    attach(button, link);
}

// The caption lives in the Qt button rather than in a field, so the button clones copy it through
// Caption().
QString ButtonControl::Caption() const { return button_->text(); }
void ButtonControl::setCaption(const QString& caption) { button_->setText(caption); }

void LineArt::setBorderColor(const QColor& c)
{
    // Colour and style only change the drawing, so an update is enough; only the width also
    // resizes the widget.
    borderColor_ = c;
    widget()->update();
}

void LineArt::setBorderWidth(int px)
{
    // Negative widths are clamped to 0, which borderPen treats as no border at all.
    borderWidth_ = std::max(0, px);
    applyGeometry(); // a line's widget grows with its width
    widget()->update();
}

void LineArt::setBorderStyle(int style)
{
    borderStyle_ = style;
    widget()->update();
}

// Copies the fields only, with no repaint or geometry update; Line::clone calls applyGeometry
// itself afterwards.
void LineArt::copyBorderFrom(const LineArt& o)
{
    borderWidth_ = o.borderWidth_;
    borderStyle_ = o.borderStyle_;
    borderColor_ = o.borderColor_;
}

// No pen for style 0 or width 0, so callers skip the border entirely; style 2 with width 3 gives a
// 3-pixel dashed pen in the border colour.
std::optional<QPen> LineArt::borderPen() const
{
    if (borderStyle_ == 0 || borderWidth_ == 0)
        return std::nullopt;
    return QPen(borderColor_, borderWidth_, penStyle(borderStyle_));
}

// ---------------------------------------------------------------------------------------------
// Label

Label::Label(vb::Container* container) : DrawnControl(container) { attachCanvas(); }

// Fields are copied directly rather than through the setters, so the hidden copy asks for no
// repaints; fit then resizes it once if auto-size is on.
Control* Label::clone() const
{
    auto* c = new Label(Container());
    c->copyBaseFrom(*this);
    c->caption_ = caption_;
    c->autoSize_ = autoSize_;
    c->wordWrap_ = wordWrap_;
    c->backStyle_ = backStyle_;
    c->alignment_ = alignment_;
    c->borderStyle_ = borderStyle_;
    c->fit();
    return c;
}

// Every property that changes the text's extent (caption, wrap, border, font) goes through fit;
// alignment and back style only repaint.
void Label::setCaption(const QString& caption)
{
    caption_ = caption;
    fit();
    widget()->update();
}

// Turning auto-size off keeps the current size: fit returns at once and nothing shrinks back.
void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    fit();
}

void Label::setWordWrap(bool on)
{
    wordWrap_ = on;
    fit();
    widget()->update();
}

void Label::setBackStyle(int style)
{
    backStyle_ = style;
    widget()->update();
}

void Label::setAlignment(int alignment)
{
    alignment_ = alignment;
    widget()->update();
}

void Label::setBorderStyle(int style)
{
    borderStyle_ = style;
    fit();
    widget()->update();
}

void Label::applyFont()
{
    // The base puts the new font on the widget first; fit must come after, because it measures
    // with widget()->font().
    Control::applyFont();
    fit();
}

void Label::fit()
{
    // Nothing is measured while auto-size is off or while there is no widget yet.
    if (!autoSize_ || !widget())
        return;
    const QFontMetrics fm(widget()->font());
    const QString text = drawable(caption_);
    // A single border takes 2 pixels on each side, the same inset paint gives the text.
    const int border = borderStyle_ == 1 ? 2 : 0;
    const int flags = Qt::TextShowMnemonic | int(horizontal(alignment_));
    if (wordWrap_) {
        // With word wrap the width is kept and only the height follows the text, wrapped at the
        // width less both borders; a width at or below the borders is raised to 1 pixel.
        const int width = std::max(1, pxX(Width()) - 2 * border);
        // The huge 1 << 20 height lets boundingRect lay out every line without clipping.
        const QRect r = fm.boundingRect(QRect(0, 0, width, 1 << 20), flags | Qt::TextWordWrap, text);
        // The height is at least one line of the font, so an empty caption still gets a line's
        // height.
        setSizeTw(Width(), twH(std::max(r.height(), fm.height()) + 2 * border));
    } else {
        // Without wrap both sizes follow the text; the width is that of the longest line, since
        // drawable has turned every CR into a line feed.
        const QRect r = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, text);
        setSizeTw(twW(r.width() + 2 * border), twH(std::max(r.height(), fm.height()) + 2 * border));
    }
}

int Label::TextWidth(const QString& text) const
{
    // Measured in the label's current font and rounded to twips; 0 when the widget is gone.
    return widget() ? twW(QFontMetrics(widget()->font()).horizontalAdvance(text)) : 0;
}

void Label::paint(QPainter& p)
{
    const QRect r = widget()->rect();
    // Only back style 1 fills the background; other values fill nothing here.
    if (backStyle_ == 1)
        p.fillRect(r, BackColor());
    QRect textRect = r;
    if (borderStyle_ == 1) {
        p.setPen(QColor(0, 0, 0));
        // A rectangle drawn with a pen covers one extra pixel on the right and bottom, so it is
        // shrunk by one to stay inside the widget; the text then starts 2 pixels in, as fit
        // assumes.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        textRect = r.adjusted(2, 2, -2, -2);
    }
    p.setFont(widget()->font());
    // A disabled label draws in grey whatever its ForeColor.
    p.setPen(Enabled() ? ForeColor() : QColor(128, 128, 128));
    // Wrapping is always on while drawing, so with WordWrap off the caption stays on one line only
    // when auto-size has made the label wide enough.
    p.drawText(textRect, int(horizontal(alignment_)) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, drawable(caption_));
}

// ---------------------------------------------------------------------------------------------
// Image

Image::Image(vb::Container* container) : DrawnControl(container) { attachCanvas(); }

Control* Image::clone() const
{
    auto* c = new Image(Container());
    c->copyBaseFrom(*this);
    // The picture is assigned as a whole; fit then sizes the clone to it unless it stretches.
    c->picture_ = picture_;
    c->stretch_ = stretch_;
    c->fit();
    return c;
}

// An in-memory pixmap or a file both go through pictureChanged, so size, opacity and drawing
// follow either way.
void Image::setPicture(std::optional<QPixmap> picture)
{
    picture_.set(std::move(picture));
    pictureChanged();
}

void Image::setPicture(const PictureFile& file)
{
    picture_.set(file);
    pictureChanged();
}

void Image::setStretch(bool on)
{
    // Turning stretch off snaps the control to the picture's size; turning it on keeps the current
    // size and scales the picture into it.
    stretch_ = on;
    pictureChanged();
}

void Image::pictureChanged()
{
    fit();
    // applyGeometry runs even when fit changed nothing, because the opaque flag depends on the
    // stretch setting and the picture as well as the size.
    applyGeometry();
    widget()->update();
}

void Image::fit()
{
    // Only an unstretched image that has a picture is resized to it; a stretched or empty one
    // keeps its twips.
    if (!stretch_ && picture_.has())
        setSizeTw(twW(picture_.size().width()), twH(picture_.size().height()));
}

void Image::applyGeometry()
{
    DrawnControl::applyGeometry();
    // An opaque picture that fills the control hides what lies beneath it, which is then not
    // drawn (nor a picture there decoded).
    if (QWidget* w = widget()) {
        // Opaque only when the pixmap is already decoded, exists, has no alpha channel and covers
        // the whole widget, by stretching or by matching its pixel size exactly; an undecoded
        // picture counts as not opaque.
        const bool opaque = picture_.isDecoded() && picture_.get() && !picture_.get()->hasAlphaChannel()
            && (stretch_ || picture_.size() == w->size());
        w->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }
}

void Image::paint(QPainter& p)
{
    const std::optional<QPixmap>& picture = picture_.get();
    if (picture_.takeResized()) // the file changed since its check: its new size, once drawn
        QMetaObject::invokeMethod(widget(), [this] { pictureChanged(); }, Qt::QueuedConnection);
    if (!picture)
        return;
    // Stretch scales the pixmap to the widget; otherwise it is drawn at its own size from the
    // top-left corner and clipped by the widget.
    if (stretch_)
        p.drawPixmap(widget()->rect(), *picture);
    else
        p.drawPixmap(0, 0, *picture);
}

// ---------------------------------------------------------------------------------------------
// PictureBox

PictureBox::PictureBox(vb::Container* container) : ContainerControl(container)
{
    auto* w = new Canvas(container->containerWidget());
    // Unlike the drawn kinds, a picture box takes focus by tab and by click.
    w->setFocusPolicy(Qt::StrongFocus);
    attach(w, w);
}

Control* PictureBox::clone() const
{
    // Control::Container() is spelled out because a picture box is also a vb::Container, where the
    // bare name would mean the class.
    auto* c = new PictureBox(Control::Container());
    c->copyBaseFrom(*this);
    // Only the box's own properties are copied; the controls it holds are not cloned with it.
    c->picture_ = picture_;
    c->autoSize_ = autoSize_;
    c->borderStyle_ = borderStyle_;
    c->fit();
    return c;
}

// Border style 1 moves the client area 2 pixels in on each side, matching the frame paint draws;
// other styles have no inset.
QPoint PictureBox::clientOffset() const { return borderStyle_ == 1 ? QPoint(2, 2) : QPoint(); }

void PictureBox::setPicture(std::optional<QPixmap> picture)
{
    picture_.set(std::move(picture));
    pictureChanged();
}

void PictureBox::setPicture(const PictureFile& file)
{
    picture_.set(file);
    pictureChanged();
}

void PictureBox::pictureChanged()
{
    // No applyGeometry here, unlike Image: the box always fills its background and keeps no
    // opacity flag to update.
    fit();
    widget()->update();
}

void PictureBox::setAutoSize(bool on)
{
    // As with Label, turning auto-size off leaves the size as it is.
    autoSize_ = on;
    fit();
}

void PictureBox::setBorderStyle(int style)
{
    borderStyle_ = style;
    // The children keep their twips relative to the client area, which moved.
    for (Control* c : Controls())
        c->Move(c->Left(), c->Top());
    // fit resizes for the new border too, when auto-size is on.
    fit();
    widget()->update();
}

// The twip size less both border insets, never negative; border 1 takes twW(4) twips off Width()
// and Height().
int PictureBox::ScaleWidth() const { return std::max(0, Width() - twW(2 * clientOffset().x())); }
int PictureBox::ScaleHeight() const { return std::max(0, Height() - twH(2 * clientOffset().y())); }

void PictureBox::fit()
{
    if (autoSize_ && picture_.has()) {
        const QPoint o = clientOffset();
        const QSize size = picture_.size();
        // The inset is added on both sides: a 100×50 pixel picture with border 1 gives twW(104) by
        // twH(54).
        setSizeTw(twW(size.width() + 2 * o.x()), twH(size.height() + 2 * o.y()));
    }
}

void PictureBox::paint(QPainter& p)
{
    const QRect r = widget()->rect();
    // The background is always filled, the picture is drawn unscaled from the client origin, and
    // the border comes last so it lies over the picture's edge.
    p.fillRect(r, BackColor());
    const QPoint o = clientOffset();
    const std::optional<QPixmap>& picture = picture_.get();
    if (picture_.takeResized()) // the file changed since its check: its new size, once drawn
        QMetaObject::invokeMethod(widget(), [this] { pictureChanged(); }, Qt::QueuedConnection);
    if (picture)
        p.drawPixmap(o, *picture);
    if (borderStyle_ == 1) {
        // The old sunken single border: dark outside, darker inside on the top-left edges.
        p.setPen(QColor(160, 160, 160));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(255, 255, 255));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(QColor(105, 105, 105));
        // The inner dark lines stop one pixel short of the right and bottom so the white outer
        // lines stay whole.
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    }
}

// ---------------------------------------------------------------------------------------------
// TextBox

TextBox::TextBox(vb::Container* container) : Control(container)
{
    // BackColor is set before build so the editor is attached with a white background.
    setBackColor(QColor(255, 255, 255));
    build();
}

void TextBox::build()
{
    // Builds a single-line or a multi-line editor; on later calls the text is read from the old
    // widget before line_ and multi_ are repointed, so it carries over.
    QWidget* parent = Control::Container()->containerWidget();
    QWidget* w = nullptr;
    detail::HostLink* link = nullptr;
    QString text;
    if (line_)
        text = line_->text();
    else if (multi_)
        text = multi_->toPlainText();
    if (multiLine_) {
        auto* e = new HostedArea<QPlainTextEdit>(parent);
        e->setPlainText(text);
        // setPlainText runs before the connection, so carrying the text over raises no Change;
        // after that, edits by code and by the user both raise it.
        connect(e, &QPlainTextEdit::textChanged, this, [this] { raise(Change); });
        multi_ = e;
        line_ = nullptr;
        w = e;
        link = e;
    } else {
        auto* e = new Hosted<QLineEdit>(parent);
        e->setText(text);
        connect(e, &QLineEdit::textChanged, this, [this] { raise(Change); });
        line_ = e;
        multi_ = nullptr;
        w = e;
        link = e;
    }
    w->setFocusPolicy(Qt::StrongFocus);
    // The first call attaches; later calls from setMultiLine put the new widget in place of the
    // old one.
    if (widget())
        replaceWidget(w, link);
    else
        attach(w, link);
    // The new widget starts with Qt's defaults, so every option is applied to it again.
    applyOptions();
}

Control* TextBox::clone() const
{
    auto* c = new TextBox(Container());
    c->copyBaseFrom(*this);
    c->alignment_ = alignment_;
    c->borderStyle_ = borderStyle_;
    c->scrollBars_ = scrollBars_;
    c->locked_ = locked_;
    c->maxLength_ = maxLength_;
    // Multi-line goes through setMultiLine so the widget is rebuilt; the text is set last so the
    // copied MaxLength already limits it.
    if (multiLine_)
        c->setMultiLine(true);
    c->applyOptions();
    c->setText(Text());
    return c;
}

void TextBox::applyOptions()
{
    if (line_) {
        line_->setReadOnly(locked_);
        line_->setAlignment(horizontal(alignment_) | Qt::AlignVCenter);
        line_->setFrame(borderStyle_ != 0);
        // MaxLength 0 means no limit, given to Qt as 32767; Locked makes the editor read-only
        // without disabling it, and alignment is applied only to the single-line editor.
        line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    } else if (multi_) {
        multi_->setReadOnly(locked_);
        multi_->setFrameShape(borderStyle_ != 0 ? QFrame::StyledPanel : QFrame::NoFrame);
        // ScrollBars is a bit set: 1 horizontal, 2 vertical, 3 both; a horizontal bar also turns
        // wrapping off, so long lines scroll instead.
        multi_->setVerticalScrollBarPolicy(scrollBars_ & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        multi_->setHorizontalScrollBarPolicy(scrollBars_ & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        multi_->setLineWrapMode(scrollBars_ & 1 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }
}

QString TextBox::Text() const
{
    if (line_)
        return line_->text();
    // Multi-line text comes back with CR LF ends, since drawable turned them into line feeds on
    // the way in: lines "a" and "b" give "a\r\nb".
    QString t = multi_->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void TextBox::setText(const QString& text)
{
    // Comparing in the CR LF form first means setting the same text again raises no Change and
    // keeps the cursor and selection.
    if (Text() == text)
        return;
    if (line_) {
        line_->setText(text);
    } else {
        multi_->setPlainText(drawable(text));
    }
}

int TextBox::SelStart() const
{
    // The line edit gives the selection's start if there is one, else the cursor; in the
    // multi-line editor each line end counts as one character, not two.
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return multi_->textCursor().selectionStart();
}

void TextBox::setSelStart(int start)
{
    if (line_) {
        // Starts outside the text are clamped to it, and setting the start drops any selection.
        line_->setCursorPosition(std::clamp(start, 0, int(line_->text().size())));
    } else {
        QTextCursor c = multi_->textCursor();
        c.setPosition(std::clamp(start, 0, int(multi_->toPlainText().size())));
        multi_->setTextCursor(c);
    }
}

int TextBox::SelLength() const
{
    if (line_)
        return int(line_->selectedText().size());
    const QTextCursor c = multi_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextBox::setSelLength(int length)
{
    const int start = SelStart();
    if (line_) {
        // The length is clamped so the selection ends at the text's end at most: start 3 in a
        // 5-character text with length 10 selects 2.
        const int n = std::clamp(length, 0, int(line_->text().size()) - start);
        line_->setSelection(start, n);
    } else {
        QTextCursor c = multi_->textCursor();
        const int n = std::clamp(length, 0, int(multi_->toPlainText().size()) - start);
        c.setPosition(start);
        c.setPosition(start + n, QTextCursor::KeepAnchor);
        multi_->setTextCursor(c);
    }
}

QString TextBox::SelText() const
{
    if (line_)
        return line_->selectedText();
    return multi_->textCursor().selectedText();
}

void TextBox::setSelText(const QString& text)
{
    // Replaces the selection, or inserts at the cursor when nothing is selected; multi-line text
    // has its CR ends turned into line feeds first.
    if (line_)
        line_->insert(text);
    else
        multi_->textCursor().insertText(drawable(text));
}

void TextBox::setAlignment(int alignment)
{
    alignment_ = alignment;
    applyOptions();
}

void TextBox::setMaxLength(int length)
{
    // Negative lengths count as 0, which applyOptions treats as no limit.
    maxLength_ = std::max(length, 0);
    applyOptions();
}

void TextBox::setMultiLine(bool on)
{
    // An unchanged value returns early, so the widget is rebuilt only when the mode really
    // switches.
    if (on == multiLine_)
        return;
    multiLine_ = on;
    build();
}

void TextBox::setLocked(bool on)
{
    locked_ = on;
    applyOptions();
}

void TextBox::setBorderStyle(int style)
{
    borderStyle_ = style;
    applyOptions();
}

void TextBox::setScrollBars(int bars)
{
    scrollBars_ = bars;
    applyOptions();
}

// ---------------------------------------------------------------------------------------------
// Frame

Frame::Frame(vb::Container* container) : ContainerControl(container)
{
    // A group box that never takes focus; its caption is the group box's title.
    auto* w = new Hosted<QGroupBox>(container->containerWidget());
    w->setFocusPolicy(Qt::NoFocus);
    box_ = w;
    attach(w, w);
}

Control* Frame::clone() const
{
    auto* c = new Frame(Control::Container());
    c->copyBaseFrom(*this);
    c->setCaption(Caption());
    // This clone goes through the setters, so the copy also gets the flat look.
    c->setBorderStyle(borderStyle_);
    return c;
}

QString Frame::Caption() const { return box_->title(); }
void Frame::setCaption(const QString& caption) { box_->setTitle(caption); }

void Frame::setBorderStyle(int style)
{
    borderStyle_ = style;
    // Style 0 draws the box flat; any other style keeps Qt's framed group box.
    box_->setFlat(style == 0);
}

// ---------------------------------------------------------------------------------------------
// CommandButton

CommandButton::CommandButton(vb::Container* container) : ButtonControl(container)
{
    auto* w = new Hosted<QPushButton>(container->containerWidget());
    // Click comes from Qt's clicked signal, so it follows the button's own click handling,
    // keyboard included.
    connect(w, &QPushButton::clicked, this, [this] { raise(Click); });
    attachButton(w, w);
}

Control* CommandButton::clone() const
{
    auto* c = new CommandButton(Container());
    c->copyBaseFrom(*this);
    c->setCaption(Caption());
    return c;
}

// ---------------------------------------------------------------------------------------------
// CheckBox

CheckBox::CheckBox(vb::Container* container) : ButtonControl(container)
{
    auto* w = new Hosted<QCheckBox>(container->containerWidget());
    box_ = w;
    // Click is raised on every state change, including one made by setValue.
    connect(w, &QCheckBox::stateChanged, this, [this] { raise(Click); });
    attachButton(w, w);
}

Control* CheckBox::clone() const
{
    auto* c = new CheckBox(Container());
    c->copyBaseFrom(*this);
    c->setCaption(Caption());
    // The signal is blocked while the state is copied, so the clone raises no Click.
    const QSignalBlocker block(c->box_);
    c->box_->setCheckState(box_->checkState());
    return c;
}

int CheckBox::Value() const
{
    // Value codes: 0 unchecked, 1 checked, 2 partly checked.
    switch (box_->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::setValue(int value)
{
    // Value 2 turns tri-state on first, since Qt keeps a partial state only on a tri-state box; it
    // then stays on. Any other non-zero value counts as checked.
    if (value == 2) {
        box_->setTristate(true);
        box_->setCheckState(Qt::PartiallyChecked);
    } else {
        box_->setCheckState(value ? Qt::Checked : Qt::Unchecked);
    }
}

// ---------------------------------------------------------------------------------------------
// ListBox

ListBox::ListBox(vb::Container* container) : Control(container)
{
    setBackColor(QColor(255, 255, 255));
    auto* w = new HostedArea<QListWidget>(container->containerWidget());
    w->setFocusPolicy(Qt::StrongFocus);
    // Single selection only; currentRowChanged is the Click source, muted by quiet_ while the
    // control changes its own items.
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    list_ = w;
    connect(w, &QListWidget::currentRowChanged, this, [this] {
        if (!quiet_)
            raise(Click);
    });
    attach(w, w);
}

Control* ListBox::clone() const
{
    auto* c = new ListBox(Container());
    c->copyBaseFrom(*this);
    for (int i = 0; i < ListCount(); ++i)
        c->AddItem(List(i));
    return c;
}

void ListBox::AddItem(const QString& item, int index)
{
    // Items added by code raise no Click even when Qt moves the current row; an index outside 0 to
    // ListCount() appends, and an index equal to the count appends too.
    quiet_ = true;
    if (index >= 0 && index <= list_->count())
        list_->insertItem(index, item);
    else
        list_->addItem(item);
    quiet_ = false;
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= list_->count())
        return;
    quiet_ = true;
    // takeItem hands the item back to the caller, hence the delete; indexes out of range are
    // ignored.
    delete list_->takeItem(index);
    quiet_ = false;
}

void ListBox::Clear()
{
    quiet_ = true;
    list_->clear();
    quiet_ = false;
}

QString ListBox::List(int index) const
{
    // Qt gives no item for an invalid index, so List(-1) is an empty string; Text relies on that
    // when nothing is chosen.
    const QListWidgetItem* it = list_->item(index);
    return it ? it->text() : QString();
}

void ListBox::setList(int index, const QString& item)
{
    if (QListWidgetItem* it = list_->item(index))
        it->setText(item);
}

int ListBox::ListCount() const { return list_->count(); }
int ListBox::ListIndex() const { return list_->currentRow(); }

void ListBox::setListIndex(int index)
{
    // -1 clears the choice and other out-of-range values are ignored; this setter is not muted, so
    // choosing a new row from code raises Click.
    if (index < -1 || index >= list_->count())
        return;
    list_->setCurrentRow(index);
    // The selection is cleared as well, so no row stays highlighted.
    if (index == -1)
        list_->clearSelection();
}

QString ListBox::Text() const { return List(ListIndex()); }

QRect ListBox::ItemBounds(int index) const
{
    const QListWidgetItem* it = list_->item(index);
    if (!it)
        return {};
    // The row's rectangle is in viewport pixels; it is mapped into the list widget, converted to
    // twips and offset by the list's Left and Top, giving the item's place in the container.
    const QRect row = list_->visualItemRect(it);
    const QPoint at = list_->viewport()->mapTo(list_, row.topLeft());
    return {Left() + twW(at.x()), Top() + twH(at.y()), twW(row.width()), twH(row.height())};
}

// ---------------------------------------------------------------------------------------------
// Shape

Shape::Shape(vb::Container* container) : LineArt(container) { attachCanvas(); }

Control* Shape::clone() const
{
    auto* c = new Shape(Container());
    c->copyBaseFrom(*this);
    c->copyBorderFrom(*this);
    c->shape_ = shape_;
    c->fillStyle_ = fillStyle_;
    c->backStyle_ = backStyle_;
    c->fillColor_ = fillColor_;
    return c;
}

void Shape::setShape(int shape)
{
    shape_ = shape;
    widget()->update();
}

void Shape::setFillStyle(int style)
{
    fillStyle_ = style;
    widget()->update();
}

void Shape::setFillColor(const QColor& c)
{
    fillColor_ = c;
    widget()->update();
}

void Shape::setBackStyle(int style)
{
    backStyle_ = style;
    widget()->update();
}

void Shape::paint(QPainter& p)
{
    QRectF r = widget()->rect();
    // Shapes 1, 3 and 5 are the square forms: the rectangle is cut to a centred square of the
    // shorter side, so 200×100 gives 100×100 starting at x 50.
    if (shape_ == 1 || shape_ == 3 || shape_ == 5) {
        const double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    // The inside is filled when the back style is 1 or the fill style is solid (0); a solid fill
    // uses FillColor, otherwise BackColor.
    if (backStyle_ == 1 || fillStyle_ == 0) {
        const QBrush brush(fillStyle_ == 0 ? fillColor_ : BackColor());
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        if (shape_ == 2 || shape_ == 3)
            p.drawEllipse(r);
        else
            p.drawRect(r);
    }
    std::optional<QPen> pen = borderPen();
    if (!pen)
        return;
    // The border lies inside the shape's rectangle, as the old shapes drew it.
    const double inset = BorderWidth() / 2.0;
    r.adjust(inset, inset, -inset, -inset);
    pen->setJoinStyle(Qt::MiterJoin);
    p.setPen(*pen);
    p.setBrush(Qt::NoBrush);
    switch (shape_) {
    case 2:
    case 3: p.drawEllipse(r); break;
    case 4:
    // Shapes 4 and 5 have corner radii of a tenth of each side: 200×100 gives 20 by 10 pixels.
    case 5: p.drawRoundedRect(r, r.width() / 10, r.height() / 10); break;
    default: p.drawRect(r); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Line

Line::Line(vb::Container* container) : LineArt(container) { attachCanvas(); }

Control* Line::clone() const
{
    auto* c = new Line(Container());
    c->copyBaseFrom(*this);
    c->x1_ = x1_;
    c->y1_ = y1_;
    c->x2_ = x2_;
    c->y2_ = y2_;
    c->copyBorderFrom(*this);
    c->applyGeometry();
    return c;
}

void Line::applyGeometry()
{
    // There is nothing to place until a widget is attached.
    if (!widget())
        return;
    const QPoint o = Container() ? Container()->clientOrigin() : QPoint();
    // The widget spans both end points plus BorderWidth+1 pixels of padding on every side, so a
    // thick pen is not clipped: ends (10,20) and (50,20) with width 1 give pad 2 and a 45×5 widget
    // at (8,18) past the client origin.
    const int pad = BorderWidth() + 1;
    const int l = std::min(pxX(x1_), pxX(x2_)), r = std::max(pxX(x1_), pxX(x2_));
    const int t = std::min(pxY(y1_), pxY(y2_)), b = std::max(pxY(y1_), pxY(y2_));
    widget()->setGeometry(o.x() + l - pad, o.y() + t - pad, r - l + 2 * pad + 1, b - t + 2 * pad + 1);
}

void Line::setX1(int tw)
{
    // The end points, not the base Left, Top, Width and Height, decide where the widget lies, so
    // each setter places it again.
    x1_ = tw;
    applyGeometry();
}

void Line::setY1(int tw)
{
    y1_ = tw;
    applyGeometry();
}

void Line::setX2(int tw)
{
    x2_ = tw;
    applyGeometry();
}

void Line::setY2(int tw)
{
    y2_ = tw;
    applyGeometry();
}

void Line::paint(QPainter& p)
{
    const std::optional<QPen> pen = borderPen();
    if (!pen)
        return;
    // The widget's position less the client origin is the padded top-left in client pixels;
    // subtracting it gives widget coordinates, so in the example above (10,20) draws at (2,2).
    const QPoint origin = widget()->pos() - (Container() ? Container()->clientOrigin() : QPoint());
    p.setPen(*pen);
    p.drawLine(QPoint(pxX(x1_), pxY(y1_)) - origin, QPoint(pxX(x2_), pxY(y2_)) - origin);
}

// ---------------------------------------------------------------------------------------------
// RichTextBox

RichTextBox::RichTextBox(vb::Container* container) : Control(container)
{
    setBackColor(QColor(255, 255, 255));
    auto* w = new HostedArea<QTextEdit>(container->containerWidget());
    // Read-only: the user cannot type, and text arrives only through setText, which still raises
    // Change.
    w->setReadOnly(true);
    w->setFocusPolicy(Qt::StrongFocus);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit_ = w;
    connect(w, &QTextEdit::textChanged, this, [this] { raise(Change); });
    attach(w, w);
}

Control* RichTextBox::clone() const
{
    auto* c = new RichTextBox(Container());
    c->copyBaseFrom(*this);
    c->setText(Text());
    return c;
}

QString RichTextBox::Text() const
{
    // As in TextBox, line ends come back as CR LF.
    QString t = edit_->toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

// With no equality check here, unlike TextBox::setText, every call replaces the text and raises
// Change.
void RichTextBox::setText(const QString& text) { edit_->setPlainText(drawable(text)); }

} // namespace vb
