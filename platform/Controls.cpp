// SPDX-License-Identifier: MIT
#include "Controls.h"

#include "Forms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRadioButton>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vcl
{

// border is the distance in pixels from each edge of the panel to the bevel; paintEvent insets the
// drawing rectangle by it on all four sides.
TBevelPanel::TBevelPanel(QWidget* parent, int border)
    : QFrame(parent)
    , m_border(border)
{
}

void TBevelPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The same distance from each edge: what the panel holds inside border + 1 leaves the lines free.
    const QRect r = rect().adjusted(m_border, m_border, -m_border, -m_border);
    // A border of 10 on a panel 20 pixels wide leaves a width of 0, so a panel too small for its
    // border shows the plain frame and no bevel.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QPainter painter(this);
    DrawLoweredBevel(painter, r, palette());
}

// Dark lines on the top and left, lighter ones on the bottom and right make the area look sunken.
// QRect's right and bottom are inclusive, so the lines lie on the last pixels inside r. The
// painter is left with the Mid pen.
void DrawLoweredBevel(QPainter& painter, const QRect& r, const QPalette& palette)
{
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette.color(QPalette::Mid));
    // This line starts one pixel in, and the next one a pixel down, so that the lighter pen does
    // not paint over the ends of the dark lines at the two shared corners.
    painter.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
    painter.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
}

namespace
{
const char* const ColorProperty = "vclColor";

void fireGuarded(const TNotifyEvent& event, TObject* sender)
{
    // An unset handler is skipped here, because calling an empty std::function throws
    // std::bad_function_call.
    if (event)
        RunGuarded([&event, sender]() { event(sender); });
}
} // namespace

// Only two looks exist: clWindow gives the normal field background, and any other value gives the
// button colour. Both come from the application's palette rather than the widget's own, so
// repeated calls do not build on an earlier change.
void SetControlColor(QWidget* widget, TColor color)
{
    QPalette palette = widget->palette();
    const QPalette system = QApplication::palette(widget);
    palette.setColor(QPalette::Base, system.color(color == clWindow ? QPalette::Base : QPalette::Button));
    widget->setPalette(palette);
    // The palette cannot tell which TColor was asked for, so the value is kept as a dynamic
    // property for ControlColor, which answers clWindow for a widget that never had one set.
    widget->setProperty(ColorProperty, static_cast<int>(color));
}

TColor ControlColor(const QWidget* widget)
{
    const QVariant value = widget->property(ColorProperty);
    return value.isValid() ? static_cast<TColor>(value.toInt()) : clWindow;
}

// ---------------------------------------------------------------------------------------------
// TCheckListBox

TCheckListModel::TCheckListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// The model owns its items through raw pointers. Deleting an item also deletes the object it
// holds, unless TakeObject has moved that out before.
TCheckListModel::~TCheckListModel()
{
    for (Item* item : m_items)
        delete item;
}

const TCheckListModel::Item& TCheckListModel::at(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *m_items[static_cast<std::size_t>(index)];
}

TCheckListModel::Item& TCheckListModel::at(int index)
{
    // The cast is valid because this overload runs only on a non-const model; going through the
    // const one keeps the bounds check in a single place.
    return const_cast<Item&>(std::as_const(*this).at(index));
}

void TCheckListModel::changed(int index, Qt::ItemDataRole role)
{
    const QModelIndex i = this->index(index);
    emit dataChanged(i, i, {role});
}

namespace
{
/** QString::compare without regard to case, with ASCII compared here: Qt folds the case of every
 *  character, and the list compares summaries of 50 characters some 14 times per insert. */
int compareIgnoringCase(QStringView a, QStringView b)
{
    // Walks the common length and stops at the first difference: "Ab" against "aC" is equal at a,
    // then b sorts before c and gives -1. When one text is the start of the other, the shorter
    // sorts first.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80) // from here on as Qt compares; the part before is equal
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive);
        if (x >= u'A' && x <= u'Z')
            x += 0x20;
        if (y >= u'A' && y <= u'Z')
            y += 0x20;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
} // namespace

// Inserts in sorted order and returns the row the item got; rows from there on move down by one,
// so an index held by the caller may then name another item. The model takes ownership of the
// object.
int TCheckListModel::Add(const QString& text, std::unique_ptr<TObject> object)
{
    // Binary search: after the last item whose text sorts at or before `text`. Replaced texts can
    // leave the list out of order; the search then still ends at one defined place.
    const auto place = std::upper_bound(m_items.begin(), m_items.end(), text, [](const QString& t, const auto& item) {
        // upper_bound goes past equal texts, so items that compare equal stay in the order they
        // were added: with "apple" and "Pear" listed, adding "pear" gives row 2.
        return compareIgnoringCase(t, item->text) < 0;
    });
    const int position = static_cast<int>(place - m_items.begin());
    auto item = std::make_unique<Item>(Item{text, std::move(object), false});
    // Texts built piece by piece carry spare room; the list keeps them for the whole run.
    item->text.squeeze();
    beginInsertRows(QModelIndex(), position, position);
    // The unique_ptr keeps the item until the vector holds its pointer; if the insertion throws,
    // the item is still freed. Only then does release() hand it over.
    m_items.insert(m_items.begin() + position, item.get());
    item.release();
    endInsertRows();
    return position;
}

QString TCheckListModel::Strings(int index) const
{
    return at(index).text;
}

// Replaces the text in place: the item keeps its row and its object, even when the new text would
// sort elsewhere, but loses its check mark. That is why both roles are announced.
void TCheckListModel::SetStrings(int index, const QString& text)
{
    Item& item = at(index);
    item.text = text;
    item.text.squeeze();
    item.checked = false;
    const QModelIndex i = this->index(index);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::CheckStateRole});
}

TObject* TCheckListModel::Objects(int index) const
{
    return at(index).object.get();
}

// Hands the object to the caller while the item stays listed; Objects() then returns null for that
// row.
std::unique_ptr<TObject> TCheckListModel::TakeObject(int index)
{
    return std::move(at(index).object);
}

bool TCheckListModel::Checked(int index) const
{
    return at(index).checked;
}

void TCheckListModel::SetChecked(int index, bool checked)
{
    Item& item = at(index);
    // Setting the state an item already has emits nothing, so views are not repainted without
    // need.
    if (item.checked == checked)
        return;
    item.checked = checked;
    changed(index, Qt::CheckStateRole);
}

void TCheckListModel::Delete(int index)
{
    // Called only for its bounds check: a bad index must raise before beginRemoveRows, which has
    // to be paired with endRemoveRows.
    at(index);
    beginRemoveRows(QModelIndex(), index, index);
    // Taken out first: the object's destructor must not find itself still listed.
    const std::unique_ptr<Item> gone(m_items[static_cast<std::size_t>(index)]);
    m_items.erase(m_items.begin() + index);
    // The views are told while the item still exists in gone; it and its object are freed on
    // leaving the function, when the model is consistent again and can be queried from the
    // object's destructor.
    endRemoveRows();
}

void TCheckListModel::Clear()
{
    beginResetModel();
    // The same order as in Delete: the items move into a local owner, the model is emptied and the
    // reset announced, and only at the end of the function are the objects destroyed.
    std::vector<std::unique_ptr<Item>> gone(m_items.begin(), m_items.end());
    m_items.clear();
    endResetModel();
}

int TCheckListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has children under the root only, so a valid parent must report 0 rows.
    return parent.isValid() ? 0 : Count();
}

QVariant TCheckListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const Item& item = *m_items[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item.text;
    case Qt::CheckStateRole:
        return item.checked ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleDescriptionRole:
        // An empty description is given as an invalid QVariant, which tells assistive tools that
        // there is none.
        return m_itemDescription.isEmpty() ? QVariant() : QVariant(m_itemDescription);
    default:
        return {};
    }
}

bool TCheckListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the user's toggling of a mark comes here; texts change through SetStrings.
    if (!index.isValid() || index.row() >= Count() || role != Qt::CheckStateRole)
        return false;
    // Any value other than Qt::Checked, the partial state included, clears the mark.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TCheckListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

TCheckListBox::TCheckListBox(QWidget* parent)
    : QListView(parent)
    , m_items(new TCheckListModel(this))
{
    // The model made here is a child of the box. SetItems relies on that parent to tell it from a
    // model passed in by a caller.
    setModel(m_items);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One row height for all: the view lays out N items without measuring each one.
    setUniformItemSizes(true);
}

// Shows another model without taking ownership of it: m_items is a plain pointer, so the caller
// must keep that model alive while the box uses it.
void TCheckListBox::SetItems(TCheckListModel& items)
{
    if (&items == m_items)
        return;
    // Only the model the constructor made has this box as its parent, so only that one is deleted
    // below. A shared model that is being replaced stays with its owner.
    TCheckListModel* own = m_items->parent() == this ? m_items : nullptr;
    // Fetched before setModel, which installs a new selection model and would leave the old one
    // out of reach.
    QItemSelectionModel* selection = selectionModel();
    m_items = &items;
    setModel(m_items);
    // Qt leaves the old selection model to whoever set the model.
    delete selection;
    delete own;
}

TCheckListBox::~TCheckListBox()
{
    // Emptied first, so that nothing that happens while the box is being taken down can call back
    // into its user.
    OnClick = nullptr;
    OnDblClick = nullptr;
}

int TCheckListBox::Add(const QString& text, std::unique_ptr<TObject> object)
{
    return m_items->Add(text, std::move(object));
}

void TCheckListBox::Delete(int index)
{
    // Qt would move the selection to a neighbour; a deleted selected item leaves none.
    const int selected = ItemIndex();
    m_items->Delete(index);
    // The selection is put back on the same item, whose row may have moved. With row 4 selected,
    // deleting row 2 selects 3, deleting row 6 keeps 4, and deleting row 4 itself selects nothing.
    SetItemIndex(selected < 0 || selected == index ? -1 : selected < index ? selected : selected - 1);
}

int TCheckListBox::ItemIndex() const
{
    // Asks for the selected item, not the current one. An item can have the focus frame without
    // being selected, and keyPressEvent depends on that difference.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TCheckListBox::SetItemIndex(int index)
{
    // An index outside the list, -1 included, means no selection and raises nothing. The current
    // item is cleared too, so that no focus frame stays on a row. OnClick is not fired from here.
    if (index < 0 || index >= Count()) {
        clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    selectionModel()->setCurrentIndex(m_items->index(index), QItemSelectionModel::ClearAndSelect);
}

QRect TCheckListBox::ItemRect(int index) const
{
    // The rectangle is in viewport coordinates, so it shifts as the list is scrolled.
    return visualRect(m_items->index(index));
}

void TCheckListBox::fire(const TNotifyEvent& event)
{
    // Handlers of the list get a null Sender and must not rely on it.
    fireGuarded(event, nullptr);
}

void TCheckListBox::mousePressEvent(QMouseEvent* event)
{
    // Qt lets a press on an item's check box toggle the mark without selecting the item; the user
    // then sees one item selected while the buttons act on another.
    if (event->button() == Qt::LeftButton) {
        const QModelIndex at = indexAt(event->position().toPoint());
        // Selecting before the base class sees the press means that the item is already the
        // selected one when its mark toggles.
        if (at.isValid() && at.row() != ItemIndex())
            SetItemIndex(at.row());
    }
    QListView::mousePressEvent(event);
}

void TCheckListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    // Qt sends press, release, double click, release. The flag swallows the second release, so a
    // double click gives one OnClick and then one OnDblClick. It is cleared before the handler
    // runs, so a handler that starts its own event loop does not meet it still set.
    const bool secondOfDouble = m_inDoubleClick;
    m_inDoubleClick = false;
    if (event->button() == Qt::LeftButton && !secondOfDouble)
        fire(OnClick);
}

void TCheckListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Set before the handler runs, because a handler that opens a dialog can let the matching
    // release arrive before it returns.
    m_inDoubleClick = true;
    fire(OnDblClick);
}

void TCheckListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = ItemIndex();
    QListView::keyPressEvent(event);
    // Qt moves nothing, so selects nothing, when the key leads to the item that already has the
    // focus frame; the user sees that item and means it.
    static const int moves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    // With nothing selected and the focus frame on row 0, Up moves nothing in Qt; row 0 is
    // selected here, and the change from -1 to 0 then fires OnClick below.
    if (ItemIndex() < 0 && current >= 0 && std::find(std::begin(moves), std::end(moves), event->key()) != std::end(moves)
        && event->modifiers() == Qt::NoModifier)
        SetItemIndex(current);
    if (ItemIndex() != before)
        fire(OnClick);
}

// ---------------------------------------------------------------------------------------------
// TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
}

TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetItems(const QStringList& items)
{
    // Read before the buttons go, since the index comes from the checked button itself.
    const int previous = ItemIndex();
    for (QRadioButton* button : m_buttons) {
        m_group->removeButton(button);
        delete button;
    }
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new QRadioButton(m_items.at(i), this);
        // The button's id is its index in the list, which lets ItemIndex return checkedId()
        // directly; Qt gives -1 when no button is checked.
        m_group->addButton(button, i);
        m_buttons.push_back(button);
        button->installEventFilter(this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        button->show();
    }
    arrange();
    // The choice is kept by position, not by text: a previous index of 2 survives with three new
    // items and becomes -1 with two.
    SetItemIndex(previous < m_items.size() ? previous : -1);
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    const int last = static_cast<int>(m_buttons.size()) - 1;
    // An index past the end picks the last item, unlike in TCheckListBox, where it clears the
    // selection. With three items 7 becomes 2; with none, both bounds are -1 and so is the result.
    index = std::clamp(index, -1, std::max(last, -1));
    if (index < 0) {
        // An exclusive group refuses to uncheck its last checked button.
        m_group->setExclusive(false);
        for (QRadioButton* button : m_buttons)
            button->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    m_buttons.at(index)->setChecked(true);
}

bool TRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's Tab lands on the group's first item; Space there would change the choice unasked.
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QAbstractButton* checked = m_group->checkedButton();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && checked && checked != watched) {
            // The checked button's own FocusIn also passes through this filter, but there it is
            // the watched object, so the focus is not sent round again. Returning true keeps the
            // first button from handling a focus it has already lost.
            checked->setFocus(reason);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrange();
}

void TRadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    // A new font or style changes both the caption's height and the size the items ask for, so the
    // rows must be laid out again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        arrange();
}

namespace
{
constexpr int RadioIndent = 8; // the items' left edge in the group
constexpr int RadioRightMargin = 4;

QSize widestItem(const std::vector<QRadioButton*>& buttons)
{
    // Width and height are maximised separately and may come from different buttons.
    QSize widest(0, 0);
    for (const QRadioButton* button : buttons)
        widest = widest.expandedTo(button->sizeHint());
    return widest;
}
} // namespace

QSize TRadioGroup::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const QSize item = widestItem(m_buttons);
    const int n = static_cast<int>(m_buttons.size());
    // The base class version is named explicitly: this class's minimumSizeHint() calls sizeHint(),
    // so an unqualified call would recurse without end. It brings in the room the caption needs.
    const int w = std::max(QGroupBox::minimumSizeHint().width(),
                           std::max(RadioIndent, margins.left()) + item.width() + RadioRightMargin);
    return {w, margins.top() + n * item.height() + margins.bottom()};
}

QSize TRadioGroup::minimumSizeHint() const
{
    return sizeHint();
}

void TRadioGroup::arrange()
{
    // This also guards the division by the number of items below.
    if (m_buttons.empty())
        return;
    // The items share the area below the caption evenly, one above the other, each at least as
    // tall as it needs.
    const QRect area = contentsRect();
    const int n = static_cast<int>(m_buttons.size());
    // An area 100 high with three items gives rows of 33, and the spare pixel stays at the bottom.
    // If the items need 40 each, the rows keep 40 and run past the area.
    const int rowHeight = std::max(widestItem(m_buttons).height(), area.height() / n);
    const int left = std::max(RadioIndent, area.left());
    for (int i = 0; i < n; ++i)
        m_buttons[i]->setGeometry(left, area.top() + i * rowHeight, std::max(1, width() - left - RadioRightMargin),
                                  rowHeight);
}

// ---------------------------------------------------------------------------------------------
// TSpinEdit

namespace
{
/** Reads the short texts typed into the spin and time editors, left to right. Written out rather
 *  than as regular expressions, which would bring in and keep a compiled engine for a few
 *  characters. Spaces are Unicode spaces; digits and letters are ASCII, letters in either case. */
class TextScanner
{
public:
    // Keeps a view and no copy, so the text must outlive the scanner.
    explicit TextScanner(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_at == m_text.size(); }

    void skipSpaces()
    {
        while (!atEnd() && m_text[m_at].isSpace())
            ++m_at;
    }

    /** Takes the next character if it is one of `set`; gives it in lower case, or 0. */
    char takeOneOf(const char* set)
    {
        if (atEnd())
            return 0;
        // Only the input is lowered, so letters in set must be given in lower case to match.
        const char16_t c = m_text[m_at].unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        for (const char* s = set; *s != 0; ++s)
            if (lower == static_cast<char16_t>(*s)) {
                ++m_at;
                return *s;
            }
        return 0;
    }

    /** Takes up to `most` digits; their count, and their value into `value` when given. */
    int digits(int most, int* value = nullptr)
    {
        int count = 0;
        int read = 0;
        while (count < most && !atEnd() && m_text[m_at] >= u'0' && m_text[m_at] <= u'9') {
            // Only the first nine digits enter the value, which keeps it at 999999999 at most and
            // within an int. Later digits are still consumed and counted.
            if (count < 9)
                read = read * 10 + (m_text[m_at].unicode() - u'0');
            ++m_at;
            ++count;
        }
        // Written even when no digit was found, in which case the caller's variable becomes 0.
        if (value != nullptr)
            *value = read;
        return count;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// Sign and digits between spaces: a whole number, possibly too large for an int.
bool isIntegerText(QStringView text)
{
    TextScanner scan(text);
    scan.skipSpaces();
    // The sign is optional and must touch the digits: " -12 " is accepted, "- 12" is not.
    scan.takeOneOf("+-");
    if (scan.digits(std::numeric_limits<int>::max()) == 0)
        return false;
    scan.skipSpaces();
    return scan.atEnd();
}
} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    // Connected after the first text is set, so construction fires nothing. From then on every
    // change of the text fires OnChange, whether typed, stepped or set by SetValue or SetText.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this]() { fireGuarded(OnChange, nullptr); });
}

TSpinEdit::~TSpinEdit()
{
    OnChange = nullptr;
}

void TSpinEdit::SetMinValue(int value)
{
    // The text is left alone even if it is now out of range: Value() clamps when read, and the
    // text is corrected when the focus leaves. The repaint brings the arrows' enabled state up to
    // date.
    m_min = value;
    update();
}

void TSpinEdit::SetMaxValue(int value)
{
    m_max = value;
    update();
}

int TSpinEdit::clamp(qint64 value) const
{
    // The limits may be given in either order, as std::clamp needs low <= high: a minimum of 10
    // and a maximum of 1 mean 1 to 10.
    const qint64 low = std::min(m_min, m_max);
    const qint64 high = std::max(m_min, m_max);
    return static_cast<int>(std::clamp(value, low, high));
}

// Never fails and never changes the text: with a range of 0 to 100, "250" reads as 100, and an
// empty field or a lone sign reads as 0, the lower limit.
int TSpinEdit::Value() const
{
    const QString text = Text();
    if (!isIntegerText(text))
        return std::min(m_min, m_max);
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) // digits beyond 64 bits: clamp by their sign
        return clamp(text.trimmed().startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                                 : std::numeric_limits<qint64>::max());
    return clamp(value);
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(clamp(value)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    lineEdit()->setText(text);
}

void TSpinEdit::stepBy(int steps)
{
    // The sum is made in 64 bits so that a step from the largest int cannot overflow. It starts
    // from the clamped value: with 75 typed in a range of 1 to 60, one step down gives 59.
    SetValue(static_cast<int>(std::clamp<qint64>(static_cast<qint64>(Value()) + steps,
                                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

// The range is not checked here, so a number outside it can be typed and is corrected in
// focusOutEvent. An empty field or a lone sign is intermediate, or the user could not clear the
// field or begin a negative number.
QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    if (isIntegerText(input))
        return QValidator::Acceptable;
    if (input.isEmpty() || input == u"+" || input == u"-")
        return QValidator::Intermediate;
    return QValidator::Invalid;
}

void TSpinEdit::SetSuffix(const QString& suffix)
{
    if (!m_suffix) {
        // A label over the field's right end, with the text kept clear of it: the text stays the
        // number alone, as typed and as read.
        m_suffix = new QLabel(lineEdit());
        m_suffix->setForegroundRole(QPalette::Text);
        m_suffix->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Clicks on the label go through to the field below, where they place the cursor.
        m_suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
        lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lineEdit()->installEventFilter(this);
    }
    m_suffix->setText(suffix);
    placeSuffix();
    // sizeHint() includes the suffix, so the layout has to ask for it again.
    updateGeometry();
}

QString TSpinEdit::Suffix() const
{
    return m_suffix ? m_suffix->text() : QString();
}

int TSpinEdit::suffixRoom() const
{
    if (!m_suffix || m_suffix->text().isEmpty())
        return 0;
    const QFontMetrics fm = lineEdit()->fontMetrics();
    // One space of distance plus the suffix itself. sizeHint() and placeSuffix() both use this
    // figure, so the size asked for and the margin reserved agree.
    return fm.horizontalAdvance(u' ') + fm.horizontalAdvance(m_suffix->text());
}

void TSpinEdit::placeSuffix()
{
    if (!m_suffix)
        return;
    QLineEdit* edit = lineEdit();
    m_suffix->setFont(edit->font());
    const int room = suffixRoom();
    edit->setTextMargins(0, 0, room, 0);
    // The field keeps a margin of 2 pixels inside its contents on each side of the text.
    const QRect contents = edit->contentsRect();
    const int width = room - edit->fontMetrics().horizontalAdvance(u' ');
    // right() is the last pixel inside, hence the + 1. With contents from 0 to 99, a space of 4
    // and a suffix of 20, room is 24 and width 20, so the label starts at 78 and ends at 97.
    // Without a suffix width is negative, hence the max.
    m_suffix->setGeometry(contents.right() + 1 - 2 - width, contents.top(), std::max(0, width), contents.height());
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        placeSuffix();
    return QAbstractSpinBox::eventFilter(watched, event);
}

QSize TSpinEdit::sizeHint() const
{
    // As a spin box measures itself: its widest text, room for the cursor, then the style's frame and arrows.
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    // Both limits are measured because the smaller number can have the longer text, as with -1000
    // and 5.
    const int w = std::max(fm.horizontalAdvance(QString::number(m_min)), fm.horizontalAdvance(QString::number(m_max))) +
                  suffixRoom();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize contents(w + 2, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

QSize TSpinEdit::minimumSizeHint() const
{
    return sizeHint();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    // Judged by the clamped value: a text above the range counts as the upper limit, so only the
    // down arrow is enabled.
    const int value = Value();
    if (value < std::max(m_min, m_max))
        enabled |= StepUpEnabled;
    if (value > std::min(m_min, m_max))
        enabled |= StepDownEnabled;
    return enabled;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    const int value = Value();
    bool ok = false;
    const qint64 typed = Text().trimmed().toLongLong(&ok);
    // Rewrites the text only when it is no number or out of range. "007" equals its value and
    // stays as typed. A rewrite changes the text and so fires OnChange.
    if (!ok || typed != value)
        SetValue(value);
}

// ---------------------------------------------------------------------------------------------
// TDateTimePicker

namespace
{
TDateTime fracOf(TDateTime value)
{
    // The time of day is the distance from the whole day, whatever the sign: both 2.25 and -2.25
    // give 0.25, which is 6 in the morning.
    return std::fabs(value - std::trunc(value));
}

TDateTime withTimeOfDay(TDateTime value, TDateTime timeOfDay)
{
    const TDateTime day = std::trunc(value);
    // Before day 0 the time counts away from zero, matching fracOf: day -2 at noon is -2.5, not
    // -1.5.
    return day < 0 ? day - timeOfDay : day + timeOfDay;
}

constexpr int MSecsPerHour = 3'600'000;
constexpr int MSecsPerMinute = 60'000;

QString timeText(int msecs)
{
    const int hour = msecs / MSecsPerHour;
    const int minute = msecs / MSecsPerMinute % 60;
    // Hours 0 and 12 are both shown as 12: 0 ms gives "12:00 am" and 47,100,000 ms gives "1:05
    // pm". Seconds are dropped.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour12)
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QLatin1String("am") : QLatin1String("pm"));
}

struct TimeParts
{
    int hour = 0;
    int minute = -1; // none typed
    char half = 0; // 'a', 'p', or none
};

/** "11:30 pm", "9:05am", "7 p.m.", "17:20": hours, minutes after a colon or dot, then am or pm,
 *  with spaces anywhere between. `partial`: also what may still grow into one ("", "11:", "9 p"). */
std::optional<TimeParts> scanTime(QStringView text, bool partial)
{
    TextScanner scan(text);
    TimeParts parts;
    scan.skipSpaces();
    // At most two digits are taken, so in "123" the 3 is left over and the check for the end of
    // the text refuses it.
    if (scan.digits(2, &parts.hour) == 0 && !partial)
        return std::nullopt;
    scan.skipSpaces();
    if (scan.takeOneOf(":.")) {
        scan.skipSpaces();
        // After a colon or dot a complete time needs both minute digits, so "11:5" is only
        // partial. digits() writes its result even when it finds none, so the -1 remains only
        // where no separator was typed.
        if (scan.digits(2, &parts.minute) < 2 && !partial)
            return std::nullopt;
        scan.skipSpaces();
    }
    parts.half = scan.takeOneOf("ap");
    if (parts.half != 0) {
        scan.takeOneOf(".");
        scan.skipSpaces();
        // The m and the dots are each optional, so "9 p" already reads as 9 pm.
        scan.takeOneOf("m");
        scan.takeOneOf(".");
        scan.skipSpaces();
    }
    if (!scan.atEnd())
        return std::nullopt;
    return parts;
}

/** The time of day a typed text names, in ms since midnight. With am or pm the hour is 1..12
 *  (12 am is midnight, 12 pm noon); without, it is on the 24-hour clock and needs its minutes. */
std::optional<int> parseTypedTime(const QString& text)
{
    const std::optional<TimeParts> parts = scanTime(text, false);
    if (!parts)
        return std::nullopt;
    int hour = parts->hour;
    const bool hasMinutes = parts->minute >= 0;
    const int minute = hasMinutes ? parts->minute : 0;
    if (minute > 59)
        return std::nullopt;
    if (parts->half == 0) {
        // "17:20" passes, while a bare "17" is refused because nothing shows that it is a time.
        if (!hasMinutes || hour > 23)
            return std::nullopt;
    } else {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: 12 am gives 0, 12 pm gives
        // 12 and 7 pm gives 19.
        hour = hour % 12 + (parts->half == 'p' ? 12 : 0);
    }
    return hour * MSecsPerHour + minute * MSecsPerMinute;
}

enum class TimeSection { Hour, Minute, HalfDay };

// Works on the form timeText writes. In "11:30 pm" cursor positions 0 to 2 are the hour, 3 to 5
// the minute and 6 to 8 the half day; a position right after a part still belongs to it.
TimeSection sectionAt(const QString& text, int cursor)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0 || cursor <= colon)
        return TimeSection::Hour;
    const qsizetype space = text.indexOf(QLatin1Char(' '), colon);
    return space < 0 || cursor <= space ? TimeSection::Minute : TimeSection::HalfDay;
}
} // namespace

TDateTimePicker::TDateTimePicker(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_value = Now();
    // This is the picker's own show(TDateTime), which writes the text, not QWidget::show().
    show(m_value);
    connect(this, &QAbstractSpinBox::editingFinished, this, [this]() { RunGuarded([this] { commit(); }); });
    // textEdited reports the user's typing only, so the setText calls in show and userSet do not
    // come back into edited.
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { RunGuarded([this, &text] { edited(text); }); });
}

TDateTimePicker::~TDateTimePicker()
{
    OnChange = nullptr;
}

// Setting the value from code fires no OnChange, here or in SetTime; only the user's changes do.
void TDateTimePicker::SetDateTime(TDateTime value)
{
    m_value = value;
    show(m_value);
}

TDateTime TDateTimePicker::Time() const
{
    return fracOf(m_value);
}

void TDateTimePicker::SetTime(TDateTime time)
{
    // Only the time part of the argument is used; the date already held stays.
    m_value = withTimeOfDay(m_value, fracOf(time));
    show(m_value);
}

QTime TDateTimePicker::time() const
{
    // A fraction that rounds up to a full day is held at the last millisecond, since QTime has no
    // 24:00 and would become invalid.
    const auto ms = std::clamp<std::int64_t>(TimeToMSecs(fracOf(m_value)), 0, MSecsPerDay - 1);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

void TDateTimePicker::show(TDateTime value)
{
    // A value set from code ends any typing in progress; otherwise a later commit could bring back
    // the time from before it.
    m_beforeTyping.reset();
    const auto ms = std::clamp<std::int64_t>(TimeToMSecs(fracOf(value)), 0, MSecsPerDay - 1);
    lineEdit()->setText(timeText(static_cast<int>(ms)));
    lineEdit()->setCursorPosition(0); // the arrows start on the hour
}

bool TDateTimePicker::setTimeOfDay(int msecs)
{
    if (msecs == time().msecsSinceStartOfDay())
        return false;
    // The day is kept and only its fraction replaced. The result tells the callers whether to fire
    // OnChange.
    m_value = withTimeOfDay(m_value, static_cast<double>(msecs) / MSecsPerDay);
    return true;
}

void TDateTimePicker::userSet(int msecs)
{
    m_beforeTyping.reset();
    const bool changed = setTimeOfDay(msecs);
    // setText moves the cursor to the end, so its place is saved and restored, limited to the new
    // length. Repeated steps thus keep acting on the same part of the time.
    const int cursor = lineEdit()->cursorPosition();
    lineEdit()->setText(timeText(time().msecsSinceStartOfDay()));
    lineEdit()->setCursorPosition(std::min<int>(cursor, static_cast<int>(lineEdit()->text().size())));
    // Fired last, when value and text agree and the typing state is cleared, so the handler may
    // read or set the time.
    if (changed)
        fireGuarded(OnChange, nullptr);
}

void TDateTimePicker::edited(const QString& text)
{
    // Remembered at the first keystroke only, because readable texts on the way already change the
    // value. Deleting backwards from "11:30 pm" passes "11:30", which sets 11:30 in the morning;
    // if the text ends as "11:", commit still returns to 11:30 pm.
    if (!m_beforeTyping)
        m_beforeTyping = time().msecsSinceStartOfDay();
    if (const std::optional<int> typed = parseTypedTime(text); typed && setTimeOfDay(*typed))
        fireGuarded(OnChange, nullptr);
}

void TDateTimePicker::commit()
{
    const std::optional<int> typed = parseTypedTime(lineEdit()->text());
    // Copied because userSet resets the member.
    const std::optional<int> before = m_beforeTyping;
    if (typed)
        userSet(*typed);
    else if (before)
        userSet(*before);
    else
        userSet(time().msecsSinceStartOfDay());
}

void TDateTimePicker::stepBy(int steps)
{
    // Takes what was typed first, so the step starts from that time and the text has the regular
    // form sectionAt expects.
    commit();
    const QString text = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    const int now = time().msecsSinceStartOfDay();
    const int hour = now / MSecsPerHour;
    const int minute = now / MSecsPerMinute % 60;
    qint64 next = now;
    switch (sectionAt(text, cursor)) {
    case TimeSection::Hour:
        // Each part stops at its limit and carries nothing over: 22:15 plus 3 hours gives 23:15,
        // and minute 59 stays at 59 on a step up. The result therefore stays within the day.
        next = now + qint64(std::clamp(hour + steps, 0, 23) - hour) * MSecsPerHour;
        break;
    case TimeSection::Minute:
        next = now + qint64(std::clamp(minute + steps, 0, 59) - minute) * MSecsPerMinute;
        break;
    case TimeSection::HalfDay:
        // Up only turns am into pm and down only pm into am, whatever the number of steps: 9:05 am
        // becomes 9:05 pm, and another step up changes nothing.
        if (steps > 0 && hour < 12)
            next = now + 12 * qint64(MSecsPerHour);
        else if (steps < 0 && hour >= 12)
            next = now - 12 * qint64(MSecsPerHour);
        break;
    }
    userSet(static_cast<int>(next));
}

QValidator::State TDateTimePicker::validate(QString& input, int&) const
{
    if (parseTypedTime(input))
        return QValidator::Acceptable;
    // A text of the right shape but out of range, such as "25:00", is intermediate too: it can be
    // typed, and commit then puts the earlier time back.
    return scanTime(input, true) ? QValidator::Intermediate : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled TDateTimePicker::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

void TDateTimePicker::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event); // emits editingFinished, which takes the typed time
}

QSize TDateTimePicker::sizeHint() const
{
    // As a spin box measures itself: its widest text, room for the cursor, then the style's frame and arrows.
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    int w = 0;
    // These stand for the longest texts timeText produces, with two hour digits and either half of
    // the day, so the width does not depend on the time shown.
    for (const char* widest : {"12:59 am", "12:59 pm", "10:00 am", "10:00 pm"})
        w = std::max(w, fm.horizontalAdvance(QString::fromLatin1(widest)));
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize contents(w + 2, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

QSize TDateTimePicker::minimumSizeHint() const
{
    return sizeHint();
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(QWidget* parent)
    : QLabel(parent)
{
    // The picture is stretched to the label's size, without regard to its proportions.
    setScaledContents(true);
}

TImage::~TImage() = default;

void TImage::SetPicture(const TBitmap& bitmap)
{
    m_picture.Assign(bitmap);
    setPixmap(QPixmap::fromImage(m_picture.Image()));
}

// ---------------------------------------------------------------------------------------------
// TOpenDialog

namespace
{
// The innermost live ScopedOpenDialogAnswer, or null, in which case Execute shows a real dialog.
ScopedOpenDialogAnswer* g_openAnswer = nullptr;
}

VCL_DEFINE_CLASS(TOpenDialog, TComponent, NoProperties)

TOpenDialog::TOpenDialog(TComponent* owner)
    : TComponent(owner)
{
}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::SetDefaultExt(const QString& ext)
{
    // Accepts "*.bmp", ".bmp" and "bmp" alike and keeps "bmp".
    QString e = ext.trimmed();
    if (e.startsWith(QLatin1String("*.")))
        e.remove(0, 2);
    else if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    m_defaultExt = e;
}

QString TOpenDialog::QtFilter() const
{
    const QStringList parts = m_filter.split(QLatin1Char('|'));
    QStringList entries;
    // Labels and patterns alternate, and a last label without patterns is dropped.
    // "Pictures|*.bmp;*.png|All (*.*)|*.*" becomes "Pictures (*.bmp *.png);;All (*.*)"; the second
    // label already shows its pattern, so it is not added twice.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString label = parts.at(i).trimmed();
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        entries << (label.contains(shown) ? label : QStringLiteral("%1 %2").arg(label, shown));
    }
    return entries.join(QStringLiteral(";;"));
}

bool TOpenDialog::Execute()
{
    std::optional<QString> chosen;
    // While a ScopedOpenDialogAnswer lives, no window opens: its answer is taken as the user's
    // choice, and an empty optional stands for cancelling.
    if (g_openAnswer) {
        chosen = g_openAnswer->answer();
    } else {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((m_options & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilter(QtFilter());
        dialog.setDefaultSuffix(m_defaultExt);
        if (!m_fileName.isEmpty())
            dialog.selectFile(m_fileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    // Cancelling leaves the previous file name in place, and the next dialog starts from it.
    if (!chosen)
        return false;
    m_fileName = QFileInfo(*chosen).absoluteFilePath();
    return true;
}

ScopedOpenDialogAnswer::ScopedOpenDialogAnswer(std::optional<QString> answer)
    : m_previous(g_openAnswer)
    , m_answer(std::move(answer))
{
    // The one active before is remembered in m_previous, so these objects can be nested. They must
    // be destroyed in reverse order of creation, as local variables are, or the pointer would be
    // restored to the wrong one.
    g_openAnswer = this;
}

ScopedOpenDialogAnswer::~ScopedOpenDialogAnswer()
{
    g_openAnswer = m_previous;
}

} // namespace vcl
