/*
 * Shows an about box in the shared dialog frame. It displays the system name on the title strip
 * and in the body, the module title, a text copied from the cover form's first info label, the
 * installation folder and one more session text, above a two-line groove. The constructor only
 * creates the controls and wires their events; Form_Load lays them out and reads the cover form
 * through frmFengmian(). Clicking the folder line opens that folder, either button unloads the
 * box, and the top strip drags it.
 */
#include "cover/frm_about.h"

#include "controls/dialog_frame.h"
#include "cover/frm_fengmian.h"
#include "platform/desktop.h"
#include "forms/picture.h"
#include "forms/units.h"
#include "session_state/session_state.h"
#include "startup/face_picture.h"

#include <QDir>

namespace {

std::optional<QPixmap> face(const QString& name) { return vb::LoadPicture(facePath(name)); }

const QString SongTi = QStringLiteral("宋体");

// The installation folder as the candidate knows it: without a trailing separator.
QString programFolder() { return QDir::toNativeSeparators(QDir::cleanPath(S().AppPath)); }


} // namespace

FrmAbout& frmAbout() { return vb::Forms::get<FrmAbout>(); }

FrmAbout::FrmAbout()
{
    setBorderStyle(0);
    ImgLogo1 = new vb::Image(this);
    // Index 5 is never created, so only indices 0 to 4 and 6 may be addressed.
    for (int i : {0, 1, 2, 3, 4, 6}) {
        vb::Label* l = Label1.create(i, this);
        l->setBackStyle(0);
        l->setAutoSize(true);
        l->setFontName(SongTi);
    }
    // The folder line keeps a fixed box and wraps a long path, and the hand cursor marks it as
    // clickable.
    Label1(3).setAutoSize(false);
    Label1(3).setWordWrap(true);
    Label1(3).setMousePointer(vb::vbCustom);
    Label1(3).setMouseIcon(QCursor(Qt::PointingHandCursor));
    Label1.Click = [this](int i) { Label1_Click(i); };
    Line1.create(4, this);
    Line1.create(3, this);
    // Over the logo and the name on the strip, so that the whole strip drags.
    lblMove = new vb::Label(this);
    lblMove->setBackStyle(0);
    lblMove->MouseDown = [this](int b, int s, double x, double y) { lblMove_MouseDown(b, s, x, y); };
    LblClick.create(0, this);
    LblClick.create(1, this);
    LblClick.Click = [this](int i) { LblClick_Click(i); };
}

void FrmAbout::Form_Load()
{
    const SessionState& s = S();
    // LblClick(0) becomes the frame's close button; LblClick(1) is placed separately below.
    layOutDialogFrame(*this, *ImgLogo1, *lblMove, LblClick(0));
    setTopmost(true);
    const QString systemName = s.sysInfo[0] + s.sysInfo[9];
    Label1(1).setCaption(systemName);
    // The strip title copies the body caption, so the two read the same.
    Label1(2).setCaption(Label1(1).Caption());
    LblClick(1).Move(scaledX(4680), scaledY(3480), scaledX(1350), scaledY(450));
    LblClick(1).setPicture(face(QStringLiteral("l20001")));

    const double pt = s.ScaleX;
    Label1(2).Move(scaledX(600), scaledY(180));
    Label1(2).setFontSize(10 * pt);
    Label1(2).setForeColor(vb::RGB(255, 255, 255));
    Label1(1).Move(scaledX(480), scaledY(720));
    Label1(1).setFontSize(10 * pt);
    Label1(1).setForeColor(vb::RGB(0x0C, 0x7F, 0xE9));
    // The module, info, folder and last labels share this left edge.
    const int left = Label1(1).Left();
    Label1(4).setCaption(QStringLiteral("── ") + s.ModuleTitle);
    Label1(4).Move(left, scaledY(1080));
    Label1(4).setFontSize(12 * pt);
    Label1(4).setFontBold(true);
    Label1(4).setForeColor(vb::RGB(255, 0, 0));
    // The cover label's caption is copied as it stands at load time.
    Label1(0).setCaption(frmFengmian().LblInfo(0).Caption());
    Label1(0).Move(left, scaledY(1500));
    Label1(0).setFontSize(10 * pt);
    Label1(3).setCaption(QStringLiteral("系统工作目录: ") + programFolder());
    Label1(3).Move(left, scaledY(1800), scaledX(5490), scaledY(540));
    Label1(3).setFontSize(10 * pt);
    Label1(6).setCaption(s.sysInfo[7]);
    Label1(6).Move(left, scaledY(3600));
    Label1(6).setFontSize(10 * pt);

    vb::Line& grey = Line1(4);
    grey.setBorderColor(vb::RGB(128, 128, 128));
    grey.setX1(scaledX(360));
    grey.setX2(scaledX(5760));
    grey.setY1(scaledY(2385));
    grey.setY2(grey.Y1());
    vb::Line& white = Line1(3);
    white.setBorderColor(vb::RGB(255, 255, 255));
    // The white line lies 15 twips right of and below the grey one, drawing the pair as a groove.
    white.setX1(grey.X1() + 15);
    white.setX2(grey.X2() + 15);
    white.setY1(grey.Y1() + 15);
    white.setY2(white.Y1());
}

void FrmAbout::Label1_Click(int index)
{
    // Of all the labels, only the folder line reacts to a click.
    if (index == 3)
        platform::openFolder(programFolder());
}

// Close and the lower button both just unload the box.
void FrmAbout::LblClick_Click(int) { vb::Unload(*this); }

void FrmAbout::lblMove_MouseDown(int button, int, double, double)
{
    // Only the left mouse button starts dragging the borderless window.
    if (button == vb::vbLeftButton)
        beginDrag();
}
