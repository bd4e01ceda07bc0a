#include "platform/Controls.h"

#include "platform/DC.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int DEFAULT_COLUMN_WIDTH = 20;

QRect toQRect(const CRect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

QImage surfaceImage(const CSurface& surface) {
    return {reinterpret_cast<const uchar*>(surface.Row(0)), surface.Width(), surface.Height(),
            qsizetype(surface.Width()) * 4, QImage::Format_RGB32};
}

std::uint32_t rgbOf(const QColor& color) {
    return std::uint32_t(color.rgb()) & 0xFFFFFF;
}

// A control tells the dialog it belongs to what the user did, as Win32 controls tell their parent.
void notifyDialog(QWidget* control, UINT id, MessageKind kind) {
    if (CWnd* dialog = CWnd::FromHandle(control->parentWidget()))
        runReportingFailures([&] { dialog->OnCmdMsg(id, kind, nullptr); });
}

// A control's window text is what it shows. CWnd's text calls read and write Qt's window title,
// so the controls that show a text keep the two in step.
void showText(QLabel& label, const QString& text) {
    label.setText(text);
}
void showText(QLineEdit& edit, const QString& text) {
    if (edit.text() != text)
        edit.setText(text);
}
void showText(QAbstractButton& button, const QString& text) {
    button.setText(text);
}

template <class Base> class WindowText : public Base {
public:
    WindowText(const DialogControl& control, QWidget* parent) : Base(parent) {
        this->setWindowTitle(QString::fromUtf8(control.text));
        showText(*this, this->windowTitle());
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange)
            showText(*this, this->windowTitle());
        Base::changeEvent(event);
    }
};

// A text longer than its control's width goes on at the next line, broken between words, as a
// static text control's does.
class Label final : public WindowText<QLabel> {
public:
    Label(const DialogControl& control, QWidget* parent) : WindowText(control, parent) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setWordWrap(true);
    }
};

class Edit final : public WindowText<QLineEdit> {
public:
    Edit(const DialogControl& control, QWidget* parent)
        : WindowText(control, parent), m_bDigitsOnly(control.style & ES_NUMBER) {
        connect(this, &QLineEdit::textChanged, this,
                [this](const QString& text) { setWindowTitle(text); });
        // Qt tells of the user's edit before the text change, so the dialog would read the text
        // before the edit: the text is taken here first.
        connect(this, &QLineEdit::textEdited, this, [this, id = control.id](const QString& text) {
            setWindowTitle(text);
            notifyDialog(this, id, ON_EN_CHANGE);
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (m_bDigitsOnly && !event->text().isEmpty() && !event->text().front().isDigit() &&
            event->text().front().isPrint()) {
            event->accept(); // refused, as a digits-only edit refuses every other character
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    bool m_bDigitsOnly;
};

class PushButton final : public WindowText<QPushButton> {
public:
    PushButton(const DialogControl& control, QWidget* parent) : WindowText(control, parent) {
        setDefault(control.kind == ControlKind::DefaultPushButton);
    }
};

// A button that its owner draws: each paint hands the bound CButton a DC on a surface of the
// button's size.
class OwnerDrawButton final : public QAbstractButton {
public:
    OwnerDrawButton(UINT id, QWidget* parent) : QAbstractButton(parent), m_nID(id) {}

protected:
    void paintEvent(QPaintEvent*) override {
        m_surface.Resize(width(), height(), rgbOf(palette().color(QPalette::Button)));
        if (auto* button = dynamic_cast<CButton*>(CWnd::FromHandle(this))) {
            CDC dc(m_surface);
            DRAWITEMSTRUCT item;
            item.CtlID = m_nID;
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = (isDown() ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0);
            item.pDC = &dc;
            item.rcItem = m_surface.Bounds();
            button->DrawItem(&item);
        }
        QPainter(this).drawImage(0, 0, surfaceImage(m_surface));
    }

private:
    UINT m_nID;
    CSurface m_surface;
};

// Up and down arrows that step the number in the buddy, the control before them in the template,
// within a range and around it. Up moves towards the range's upper limit.
class UpDown final : public QWidget {
public:
    UpDown(QWidget* parent, QWidget* buddy) : QWidget(parent), m_buddy(buddy) {
        addArrow(m_up, Qt::UpArrow, +1);
        addArrow(m_down, Qt::DownArrow, -1);
        if (buddy)
            buddy->installEventFilter(this);
    }

    void setRange(int lower, int upper) {
        m_nLower = lower;
        m_nUpper = upper;
    }

    int setPos(int position) {
        const int previous = m_nPos;
        m_nPos = std::clamp(position, low(), high());
        if (m_buddy)
            m_buddy->setWindowTitle(QString::number(m_nPos));
        return previous;
    }

    // The buddy's number within the range; the last position when the buddy shows no number.
    int pos() const {
        if (!m_buddy)
            return m_nPos;
        bool isNumber = false;
        const int shown = m_buddy->windowTitle().trimmed().toInt(&isNumber);
        return isNumber ? std::clamp(shown, low(), high()) : m_nPos;
    }

    void step(int arrow) {
        int next = pos() + (m_nUpper >= m_nLower ? arrow : -arrow);
        if (next > high())
            next = low();
        else if (next < low())
            next = high();
        setPos(next);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_buddy || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        step(key == Qt::Key_Up ? +1 : -1);
        return true;
    }

    void resizeEvent(QResizeEvent*) override {
        const int half = height() / 2;
        m_up.setGeometry(0, 0, width(), half);
        m_down.setGeometry(0, half, width(), height() - half);
    }

private:
    int low() const { return std::min(m_nLower, m_nUpper); }
    int high() const { return std::max(m_nLower, m_nUpper); }

    void addArrow(QToolButton& arrow, Qt::ArrowType type, int direction) {
        arrow.setParent(this);
        arrow.setArrowType(type);
        arrow.setAutoRepeat(true);
        arrow.setFocusPolicy(Qt::NoFocus);
        connect(&arrow, &QToolButton::clicked, this, [this, direction] { step(direction); });
    }

    QPointer<QWidget> m_buddy;
    QToolButton m_up;
    QToolButton m_down;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};

// A list box: one column, or items flowing top to bottom in columns of a set width. An owner-drawn
// list has its items drawn by the bound CListBox, at the height its MeasureItem gives.
class ListBox final : public QListWidget {
public:
    ListBox(const DialogControl& control, QWidget* parent);

    UINT id() const { return m_nID; }
    bool ownerDraw() const { return m_bOwnerDraw; }
    int itemHeight() const { return m_nItemHeight; }
    int columnWidth() const { return m_nColumnWidth; }

    void setColumnWidth(int width) {
        m_nColumnWidth = width;
        relayout();
    }
    // The owner measures the items once, before the first one is added.
    void measureOnce(CListBox& owner) {
        if (!m_bOwnerDraw || m_bMeasured)
            return;
        m_bMeasured = true;
        MEASUREITEMSTRUCT measure;
        measure.CtlID = m_nID;
        measure.itemHeight = UINT(m_nItemHeight);
        owner.MeasureItem(&measure);
        m_nItemHeight = int(measure.itemHeight);
        relayout();
    }

protected:
    // A list box changes one item's selection per key or click: select-all is not one of its
    // keys, so that every change reaches the owner as a change of the caret item.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::SelectAll)) {
            event->ignore();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
    // A single-selection list always keeps an item selected once one is: Ctrl with a click or
    // the space bar does not take the selection away.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags flags =
            QListWidget::selectionCommand(index, event);
        const bool unselects =
            flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle);
        return selectionMode() == SingleSelection && unselects ? QItemSelectionModel::NoUpdate
                                                               : flags;
    }

private:
    void relayout() {
        if (m_bMultiColumn)
            setGridSize(QSize(m_nColumnWidth, m_nItemHeight));
        doItemsLayout();
    }

    UINT m_nID;
    bool m_bOwnerDraw;
    bool m_bMultiColumn;
    bool m_bMeasured = false;
    int m_nItemHeight;
    int m_nColumnWidth = DEFAULT_COLUMN_WIDTH;
};

class ListBoxDelegate final : public QStyledItemDelegate {
public:
    explicit ListBoxDelegate(ListBox& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = m_list.gridSize().isValid()
                              ? m_list.columnWidth()
                              : QStyledItemDelegate::sizeHint(option, index).width();
        return {width, m_list.itemHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!m_list.ownerDraw()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect& rect = option.rect;
        m_surface.Resize(rect.width(), rect.height(),
                         rgbOf(m_list.palette().color(QPalette::Base)));
        if (auto* owner = dynamic_cast<CListBox*>(CWnd::FromHandle(&m_list))) {
            // rcItem is the item's rectangle in the list's client area, as the DC draws it.
            CDC dc(m_surface);
            dc.SetViewportOrg(-rect.left(), -rect.top());
            DRAWITEMSTRUCT item;
            item.CtlID = m_list.id();
            item.itemID = UINT(index.row());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
            item.pDC = &dc;
            item.rcItem = {rect.left(), rect.top(), rect.left() + rect.width(),
                           rect.top() + rect.height()};
            item.itemData = std::uintptr_t(index.data(Qt::UserRole).toULongLong());
            owner->DrawItem(&item);
        }
        painter->drawImage(rect.topLeft(), surfaceImage(m_surface));
    }

private:
    ListBox& m_list;
    mutable CSurface m_surface; // reused from item to item
};

ListBox::ListBox(const DialogControl& control, QWidget* parent)
    : QListWidget(parent), m_nID(control.id), m_bOwnerDraw(control.style & LBS_OWNERDRAWFIXED),
      m_bMultiColumn(control.style & LBS_MULTICOLUMN), m_nItemHeight(fontMetrics().height()) {
    setItemDelegate(new ListBoxDelegate(*this));
    setSelectionMode((control.style & LBS_MULTIPLESEL) ? MultiSelection : SingleSelection);
    setSpacing(0);
    if (m_bMultiColumn) {
        const bool fillsRows = (control.style & LBS_FILLROWS) != 0;
        setFlow(fillsRows ? LeftToRight : TopToBottom);
        setWrapping(true);
        setResizeMode(Adjust);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((control.style & WS_HSCROLL) && !fillsRows
                                         ? Qt::ScrollBarAsNeeded
                                         : Qt::ScrollBarAlwaysOff);
        setGridSize(QSize(m_nColumnWidth, m_nItemHeight));
        // Qt starts a new column when an item would reach the viewport's last pixel row; one
        // more row below lets every whole item that fits the height stay in its column.
        setViewportMargins(0, 0, 0, -1);
    }
    connect(this, &QListWidget::itemSelectionChanged, this,
            [this] { notifyDialog(this, m_nID, ON_LBN_SELCHANGE); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this] { notifyDialog(this, m_nID, ON_LBN_DBLCLK); });
}

QComboBox* makeComboBox(const DialogControl& control, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    QStringList items;
    for (const char* item : control.items)
        items.push_back(QString::fromUtf8(item));
    if (control.style & CBS_SORT)
        std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
            return QString::localeAwareCompare(a, b) < 0;
        });
    combo->addItems(items);
    combo->setCurrentIndex(-1); // a drop-down list starts with nothing chosen
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo, id = control.id] { notifyDialog(combo, id, ON_CBN_SELCHANGE); });
    return combo;
}

QSlider* makeTrackbar(const DialogControl& control, QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, 100);
    slider->setTickPosition((control.style & TBS_BOTH) ? QSlider::TicksBothSides
                                                       : QSlider::TicksBelow);
    slider->setTickInterval((control.style & TBS_AUTOTICKS) ? 1 : 0);
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [slider, id = control.id] { notifyDialog(slider, id, ON_WM_HSCROLL); });
    return slider;
}

QLabel* makeIcon(const DialogControl& control, QWidget* parent) {
    auto* icon = new QLabel(parent);
    if (const char* path = findIconResource(UINT(std::atoi(control.text))))
        icon->setPixmap(QPixmap(QString::fromUtf8(path)));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return icon;
}

QWidget* makeFrame(QWidget* parent) {
    // The dialog paints the frame on its background; this widget only gives it a place.
    auto* frame = new QWidget(parent);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

QAbstractButton* newButton(const DialogControl& control, QWidget* parent) {
    switch (control.kind) {
    case ControlKind::OwnerDrawButton:
        return new OwnerDrawButton(control.id, parent);
    case ControlKind::CheckBox:
        return new WindowText<QCheckBox>(control, parent);
    default:
        return new PushButton(control, parent);
    }
}

QWidget* makeButton(const DialogControl& control, QWidget* parent) {
    QAbstractButton* button = newButton(control, parent);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, id = control.id] { notifyDialog(button, id, ON_BN_CLICKED); });
    return button;
}

QWidget* makeWidget(const DialogControl& control, QWidget* parent, QWidget* previous) {
    switch (control.kind) {
    case ControlKind::Label:
        return new Label(control, parent);
    case ControlKind::Frame:
        return makeFrame(parent);
    case ControlKind::Icon:
        return makeIcon(control, parent);
    case ControlKind::Edit:
        return new Edit(control, parent);
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::OwnerDrawButton:
    case ControlKind::CheckBox:
        return makeButton(control, parent);
    case ControlKind::UpDown:
        return new UpDown(parent, previous);
    case ControlKind::Trackbar:
        return makeTrackbar(control, parent);
    case ControlKind::ListBox:
        return new ListBox(control, parent);
    case ControlKind::ComboBox:
        return makeComboBox(control, parent);
    }
    return new QWidget(parent);
}

// Where a control goes. An up-down sits inside its buddy's right edge, and the buddy gives up
// that width; a closed drop-down list is as tall as its text needs (its template height is that
// of the open list) and at least as wide as its longest item needs with the dialog's font.
QRect placement(const DialogControl& control, QWidget& widget, QWidget* previous) {
    QRect rect = toQRect(dialogUnitsToPixels(control.rect));
    if (control.kind == ControlKind::UpDown && previous) {
        QRect buddy = previous->geometry();
        rect.moveTopLeft({buddy.right() + 1 - rect.width(), buddy.top()});
        buddy.setWidth(std::max(0, buddy.width() - rect.width()));
        previous->setGeometry(buddy);
    } else if (control.kind == ControlKind::ComboBox) {
        rect.setHeight(std::min(rect.height(), widget.sizeHint().height()));
        rect.setWidth(std::max(rect.width(), widget.sizeHint().width()));
    }
    return rect;
}

// The control objects reach their widgets through the window handle.
template <class Widget> Widget* widgetOf(const CWnd& control) {
    return dynamic_cast<Widget*>(control.m_hWnd);
}

} // namespace

QWidget* createControlWidget(const DialogControl& control, QWidget* dialog, QWidget* previous) {
    QWidget* widget = makeWidget(control, dialog, previous);
    widget->setObjectName(QString::number(control.id));
    widget->setGeometry(placement(control, *widget, previous));
    return widget;
}

// CButton

int CButton::GetCheck() const {
    auto* button = widgetOf<QAbstractButton>(*this);
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    if (auto* button = widgetOf<QAbstractButton>(*this))
        button->setChecked(check == BST_CHECKED); // only the user's clicks notify
}

void CButton::DrawItem(DRAWITEMSTRUCT* /*pDrawItem*/) {}

// CSpinButtonCtrl

void CSpinButtonCtrl::SetRange(short lower, short upper) {
    if (auto* upDown = widgetOf<UpDown>(*this))
        upDown->setRange(lower, upper);
}

int CSpinButtonCtrl::SetPos(int position) {
    auto* upDown = widgetOf<UpDown>(*this);
    return upDown ? upDown->setPos(position) : 0;
}

int CSpinButtonCtrl::GetPos() const {
    auto* upDown = widgetOf<UpDown>(*this);
    return upDown ? upDown->pos() : 0;
}

// CSliderCtrl

// Only the user's moves notify.

void CSliderCtrl::SetRange(int minimum, int maximum, bool /*redraw*/) {
    if (auto* slider = widgetOf<QSlider>(*this)) {
        const QSignalBlocker quiet(slider);
        slider->setRange(minimum, maximum);
    }
}

void CSliderCtrl::SetPos(int position) {
    if (auto* slider = widgetOf<QSlider>(*this)) {
        const QSignalBlocker quiet(slider);
        slider->setValue(position);
    }
}

int CSliderCtrl::GetPos() const {
    auto* slider = widgetOf<QSlider>(*this);
    return slider ? slider->value() : 0;
}

// CComboBox: only the user's choices notify.

int CComboBox::GetCurSel() const {
    auto* combo = widgetOf<QComboBox>(*this);
    return combo ? combo->currentIndex() : -1;
}

int CComboBox::SetCurSel(int index) {
    auto* combo = widgetOf<QComboBox>(*this);
    if (!combo)
        return -1;
    const QSignalBlocker quiet(combo);
    const bool valid = index >= 0 && index < combo->count();
    combo->setCurrentIndex(valid ? index : -1);
    return valid ? index : -1;
}

int CComboBox::GetCount() const {
    auto* combo = widgetOf<QComboBox>(*this);
    return combo ? combo->count() : 0;
}

int CComboBox::AddString(const std::string& text) {
    auto* combo = widgetOf<QComboBox>(*this);
    if (!combo)
        return -1;
    const QSignalBlocker quiet(combo);
    combo->addItem(QString::fromStdString(text));
    return combo->count() - 1;
}

void CComboBox::ResetContent() {
    if (auto* combo = widgetOf<QComboBox>(*this)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
}

// CListBox: only the user's changes of the selection notify.

namespace {

int addItem(CListBox& owner, const QString& text, std::uintptr_t itemData) {
    auto* list = widgetOf<ListBox>(owner);
    if (!list)
        return LB_ERR;
    list->measureOnce(owner);
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, QVariant::fromValue(qulonglong(itemData)));
    const QSignalBlocker quiet(list);
    list->addItem(item);
    return list->row(item);
}

} // namespace

int CListBox::AddString(const std::string& text) {
    return addItem(*this, QString::fromStdString(text), 0);
}

int CListBox::AddItemData(std::uintptr_t itemData) {
    return addItem(*this, QString(), itemData);
}

void CListBox::ResetContent() {
    if (auto* list = widgetOf<ListBox>(*this)) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

int CListBox::GetCount() const {
    auto* list = widgetOf<ListBox>(*this);
    return list ? list->count() : 0;
}

int CListBox::GetCurSel() const {
    auto* list = widgetOf<ListBox>(*this);
    if (!list)
        return LB_ERR;
    if (list->selectionMode() == QAbstractItemView::MultiSelection)
        return list->currentRow();
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? LB_ERR : list->row(selected.front());
}

int CListBox::SetCurSel(int index) {
    auto* list = widgetOf<ListBox>(*this);
    if (!list)
        return LB_ERR;
    const QSignalBlocker quiet(list);
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        return LB_ERR;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(index));
    return index;
}

int CListBox::GetSel(int index) const {
    auto* list = widgetOf<ListBox>(*this);
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    return list->item(index)->isSelected() ? 1 : 0;
}

void CListBox::SetSel(int index, bool select) {
    auto* list = widgetOf<ListBox>(*this);
    if (!list || index < 0 || index >= list->count())
        return;
    const QSignalBlocker quiet(list);
    list->item(index)->setSelected(select);
}

int CListBox::GetCaretIndex() const {
    auto* list = widgetOf<ListBox>(*this);
    return list ? list->currentRow() : LB_ERR;
}

void CListBox::SetColumnWidth(int width) {
    if (auto* list = widgetOf<ListBox>(*this))
        list->setColumnWidth(width);
}

void CListBox::DrawItem(DRAWITEMSTRUCT* /*pDrawItem*/) {}

void CListBox::MeasureItem(MEASUREITEMSTRUCT* /*pMeasureItem*/) {}
