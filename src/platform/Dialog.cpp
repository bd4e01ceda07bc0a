#include "platform/Dialog.h"

#include "platform/App.h"
#include "platform/Controls.h"
#include "platform/DC.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"

#include <QColorDialog>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr UINT NO_ID = 0xFFFF;

// An OnInitDialog that returns true leaves the focus to the framework, which gives it to the
// first control in template order that takes the focus by Tab.
void focusFirstControl(QWidget& window) {
    for (QWidget* control : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled()) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
}

COLORREF colorOf(const QColor& color) {
    return RGB(BYTE(color.red()), BYTE(color.green()), BYTE(color.blue()));
}

// The object that stands for a control until the dialog's program binds one of its own.
std::unique_ptr<CWnd> makeStandIn(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::OwnerDrawButton:
    case ControlKind::CheckBox:
        return std::make_unique<CButton>();
    case ControlKind::UpDown:
        return std::make_unique<CSpinButtonCtrl>();
    case ControlKind::Trackbar:
        return std::make_unique<CSliderCtrl>();
    case ControlKind::ListBox:
        return std::make_unique<CListBox>();
    case ControlKind::ComboBox:
        return std::make_unique<CComboBox>();
    default:
        return std::make_unique<CWnd>();
    }
}

QWidget* controlWidget(const CWnd& dialog, int id) {
    if (!dialog.m_hWnd)
        return nullptr;
    return dialog.m_hWnd->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// A whole decimal number with an optional sign; blanks around it are allowed.
std::optional<int> parseWholeNumber(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    const bool plus = !text.empty() && text.front() == '+';
    if (plus)
        text.remove_prefix(1); // from_chars takes a minus sign only
    if (plus && !text.empty() && text.front() == '-')
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A dialog's frame as its template's styles give it: a caption; the system menu and the close box
// only with WS_SYSMENU; no minimise or maximise box, which no template asks for. Without the
// customising hint Qt would add the buttons of a normal window.
Qt::WindowFlags dialogFlags(const DialogResource& resource) {
    Qt::WindowFlags flags = (resource.exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (resource.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

void centreOn(QWidget& window, const QRect& area) {
    window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

// DS_CENTER centres on the screen; a modal dialog otherwise comes up centred over its owner; a
// modeless one goes where its template puts it.
void place(QWidget& window, const DialogResource& resource, bool modal, const CWnd* owner) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect();
    if (resource.style & DS_CENTER)
        centreOn(window, desktop);
    else if (modal)
        centreOn(window,
                 owner && owner->m_hWnd ? owner->m_hWnd->window()->frameGeometry() : desktop);
    else
        window.move(resource.position.x * PIXELS_PER_DIALOG_UNIT,
                    resource.position.y * PIXELS_PER_DIALOG_UNIT);
}

// The dialog's window. Its client area shows a surface of its own: the dialog colour with the
// template's frames, and whatever a CClientDC drew on them; the controls lie on top.
class DialogWindow final : public QDialog {
public:
    DialogWindow(CDialog& owner, const DialogResource& resource, QWidget* parent)
        : QDialog(parent, dialogFlags(resource)), m_pOwner(&owner), m_resource(resource) {
        setWindowTitle(QString::fromUtf8(resource.caption));
        setFixedSize(resource.size.cx * PIXELS_PER_DIALOG_UNIT,
                     resource.size.cy * PIXELS_PER_DIALOG_UNIT);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_QuitOnClose, false); // closing a dialog never ends the program
        if (resource.exStyle & WS_EX_TOOLWINDOW)
            setAttribute(Qt::WA_ShowWithoutActivating);
    }

    // A control wider than its template (a drop-down list that shows its longest item) moves the
    // controls right of it on its rows right by what it grew, and the dialog grows by what its
    // most grown row grew; everything else stays where the template puts it. Then the background
    // shows the frames where their controls are.
    void makeRoomForWiderControls() {
        const QList<QWidget*> controls =
            findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        std::vector<int> growth;
        for (qsizetype i = 0; i < controls.size(); ++i)
            growth.push_back(std::max(0, controls[i]->width() - planned(i).width()));
        int widest = 0;
        for (qsizetype j = 0; j < controls.size(); ++j) {
            int shift = 0;
            for (qsizetype i = 0; i < controls.size(); ++i)
                if (growth[std::size_t(i)] > 0 && isLeftOnItsRows(planned(i), planned(j)))
                    shift += growth[std::size_t(i)];
            controls[j]->move(controls[j]->pos() + QPoint(shift, 0));
            widest = std::max(widest, shift + growth[std::size_t(j)]);
        }
        if (widest > 0)
            setFixedWidth(width() + widest);
        fitSurface(); // a window not shown yet hears of its size only when it shows
    }

    // The owner is going away; nothing the window does reaches it any more.
    void detach() { m_pOwner = nullptr; }
    CSurface& surface() { return m_surface; }

    void restoreBackground(const CRect& rect) {
        CBrush face(colorOf(palette().color(QPalette::Window)));
        CBrush white(RGB(255, 255, 255));
        CPen border(PS_SOLID, 1, RGB(0, 0, 0));
        CDC dc(m_surface);
        dc.IntersectClipRect(rect);
        dc.FillRect(m_surface.Bounds(), &face);
        dc.SelectObject(&border);
        dc.SelectObject(&white);
        // Frames are drawn where their controls are now, which the dialog may have moved.
        const QList<QWidget*> controls =
            findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < controls.size(); ++i)
            if (m_resource.controls[std::size_t(i)].kind == ControlKind::Frame) {
                const QRect frame = controls[i]->geometry();
                dc.Rectangle(CRect(frame.left(), frame.top(), frame.left() + frame.width(),
                                   frame.top() + frame.height()));
            }
    }

    // Esc and the close box.
    void reject() override {
        if (m_pOwner)
            m_pOwner->OnCancel();
    }

protected:
    // The surface is the client area: a dialog the program resizes shows its background anew.
    // The event that a window resized before it showed gets then finds the surface fitted.
    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        if (event->size() != QSize(m_surface.Width(), m_surface.Height()))
            fitSurface();
    }

    void paintEvent(QPaintEvent* event) override {
        const QImage image(reinterpret_cast<const uchar*>(m_surface.Row(0)), m_surface.Width(),
                           m_surface.Height(), qsizetype(m_surface.Width()) * 4,
                           QImage::Format_RGB32);
        QPainter(this).drawImage(event->rect(), image, event->rect());
    }

    // Enter presses the default push button, or is OK when there is none.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!enter || !m_pOwner) {
            QDialog::keyPressEvent(event);
            return;
        }
        for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->isDefault() && button->isVisible()) {
                if (button->isEnabled())
                    button->click();
                return;
            }
        }
        m_pOwner->OnOK();
    }

private:
    void fitSurface() {
        m_surface.Resize(width(), height());
        restoreBackground(m_surface.Bounds());
    }

    // Where the template puts control i, in pixels.
    QRect planned(qsizetype i) const {
        const CRect r = dialogUnitsToPixels(m_resource.controls[std::size_t(i)].rect);
        return {r.left, r.top, r.Width(), r.Height()};
    }
    static bool isLeftOnItsRows(const QRect& left, const QRect& other) {
        return left.right() < other.left() && left.top() <= other.bottom() &&
               other.top() <= left.bottom();
    }

    CDialog* m_pOwner;
    const DialogResource& m_resource;
    CSurface m_surface;
};

DialogWindow* dialogWindow(const CWnd& dialog) {
    return dynamic_cast<DialogWindow*>(dialog.m_hWnd);
}

} // namespace

// What the dialog keeps while it has a window.
struct CDialog::Window {
    std::map<UINT, std::unique_ptr<CWnd>> standIns; // per control id, until one is bound
    bool ended = false;
    int result = -1;
};

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    {ON_BN_CLICKED, IDOK, &CDialog::OnOK}, {ON_BN_CLICKED, IDCANCEL, &CDialog::OnCancel},
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_window(std::make_unique<Window>()), m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    if (DialogWindow* window = dialogWindow(*this))
        window->detach();
}

bool CDialog::buildWindow(CWnd* owner, bool modal) {
    const DialogResource* resource = findDialogResource(m_nIDTemplate);
    if (!resource)
        return false;
    if (m_hWnd)
        DestroyWindow();
    auto* window = new DialogWindow(*this, *resource, owner ? owner->m_hWnd : nullptr);
    Attach(window);
    *m_window = Window();
    QWidget* previous = nullptr;
    for (const DialogControl& control : resource->controls) {
        QWidget* widget = createControlWidget(control, window, previous);
        if (control.id != NO_ID) {
            std::unique_ptr<CWnd>& standIn = m_window->standIns[control.id];
            standIn = makeStandIn(control.kind);
            standIn->Attach(widget);
        }
        previous = widget;
    }
    window->makeRoomForWiderControls();
    place(*window, *resource, modal, owner);
    return true;
}

int CDialog::DoModal() {
    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (!buildWindow(owner, true))
        return -1;
    if (OnInitDialog())
        focusFirstControl(*m_hWnd);
    if (!m_window->ended)
        dialogWindow(*this)->exec();
    const int result = m_window->result;
    if (m_hWnd)
        DestroyWindow();
    return result;
}

bool CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    if (!buildWindow(parent ? parent : AfxGetMainWnd(), false))
        return false;
    if (OnInitDialog())
        focusFirstControl(*m_hWnd);
    if (findDialogResource(templateId)->style & WS_VISIBLE)
        m_hWnd->show();
    return true;
}

void CDialog::EndDialog(int result) {
    m_window->ended = true;
    m_window->result = result;
    if (DialogWindow* window = dialogWindow(*this))
        window->done(result); // ends a modal run; a modeless dialog is hidden
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

bool CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

CWnd* CDialog::GetDlgItem(int id) const {
    QWidget* widget = controlWidget(*this, id);
    return widget ? CWnd::FromHandle(widget) : nullptr;
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
    if (QWidget* widget = controlWidget(*this, id))
        widget->setWindowTitle(QString::fromStdString(text));
}

std::string CDialog::GetDlgItemText(int id) const {
    QWidget* widget = controlWidget(*this, id);
    return widget ? widget->windowTitle().toStdString() : std::string();
}

bool CDialog::OnCmdMsg(UINT id, MessageKind kind, CCmdUI* pCmdUI) {
    return CCmdTarget::OnCmdMsg(id, kind, pCmdUI);
}

void CDialog::InvalidateRect(const CRect* rect, bool erase) {
    DialogWindow* window = dialogWindow(*this);
    if (!window)
        return;
    if (erase)
        window->restoreBackground(rect ? *rect : window->surface().Bounds());
    CWnd::InvalidateRect(rect, erase);
}

CSurface* CDialog::GetScreenSurface() {
    DialogWindow* window = dialogWindow(*this);
    return window ? &window->surface() : nullptr;
}

// Data exchange

void CDataExchange::Fail() {
    if (QWidget* control = controlWidget(*m_pDlgWnd, m_idLastControl)) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    pDX->PrepareEditCtrl(id);
    CDialog& dialog = *pDX->m_pDlgWnd;
    if (!pDX->m_bSaveAndValidate) {
        dialog.SetDlgItemText(id, std::to_string(value));
        return;
    }
    const std::optional<int> number = parseWholeNumber(dialog.GetDlgItemText(id));
    if (!number) {
        AfxMessageBox(AfxLoadString(AFX_IDP_PARSE_INT), MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = *number;
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
    pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        value = pDX->m_pDlgWnd->GetDlgItemText(id);
    else
        pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int min, int max) {
    if (!pDX->m_bSaveAndValidate || (value >= min && value <= max))
        return;
    AfxMessageBox(
        AfxFormatString(AFX_IDP_PARSE_INT_RANGE, {std::to_string(min), std::to_string(max)}),
        MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    CDialog& dialog = *pDX->m_pDlgWnd;
    QWidget* widget = controlWidget(dialog, id);
    if (!widget || control.m_hWnd == widget)
        return;
    // The stand-in lets go of the window; a pointer to it from before stays harmless.
    if (const auto found = dialog.m_window->standIns.find(UINT(id));
        found != dialog.m_window->standIns.end())
        found->second->m_hWnd = nullptr;
    control.Attach(widget);
}

void DDX_LBIndex(CDataExchange* pDX, int id, int& index) {
    auto* list = dynamic_cast<CListBox*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!list)
        return;
    if (pDX->m_bSaveAndValidate)
        index = list->GetCurSel();
    else
        list->SetCurSel(index);
}

// CColorDialog

CColorDialog::CColorDialog(COLORREF initial, DWORD /*flags*/, CWnd* parent)
    : m_color(initial), m_pParent(parent) {}

int CColorDialog::DoModal() {
    const CWnd* owner = m_pParent ? m_pParent : AfxGetMainWnd();
    QColorDialog dialog(QColor(GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)),
                        owner ? owner->m_hWnd : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog); // the same chooser everywhere
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;
    m_color = colorOf(dialog.selectedColor());
    return IDOK;
}
