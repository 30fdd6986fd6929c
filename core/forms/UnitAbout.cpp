#include "core/forms/UnitAbout.h"

#include "core/MyGrid.h"
#include "core/Messages.h"
#include "core/UnitMy.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("PYX SOFT"));

    LblTitle = new QLabel(QStringLiteral("PYX SOFT"), this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    QFont big = LblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    LblTitle->setFont(big);
    LblYears = new QLabel(QStringLiteral("Copyright © PYX SOFT %1").arg(QDate::currentDate().year()), this);
    LblYears->setObjectName(QStringLiteral("LblYears"));
    // The version the program was built as.
    QString version = TMyGrid::GetFileVersionStr(QCoreApplication::applicationFilePath());
    // Falls back to the version set on the application object when the program file yields none.
    if (version.isEmpty()) version = QCoreApplication::applicationVersion();
    LblVersion = new QLabel(QApplication::applicationDisplayName() + QStringLiteral(" ver ") + version, this);
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    // Without a window icon of its own the program shows the style's information symbol, so the
    // logo is not left blank.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                                           : QApplication::windowIcon();
    ImageLogo->setPixmap(icon.pixmap(64, 64));
    LblVisit1 = new QLabel(QStringLiteral("최신 버전은 홈페이지에서 확인하실 수 있습니다."), this);
    LblVisit1->setObjectName(QStringLiteral("LblVisit1"));
    LblVisit2 = new QLabel(QStringLiteral("최신 버전은 무료로 내려받으실 수 있습니다."), this);
    LblVisit2->setObjectName(QStringLiteral("LblVisit2"));
    LblMaker = new QLabel(QStringLiteral("PYX SOFT"), this);
    LblMaker->setObjectName(QStringLiteral("LblMaker"));
    LblMaker->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
    LblMaker->installEventFilter(this);
    SpeedButton1 = new QPushButton(QStringLiteral("지금 방문하기"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    BtnClose = new QPushButton(QStringLiteral("닫기"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    // Enter therefore closes the box and does not open the browser.
    BtnClose->setDefault(true);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(ImageLogo);
    auto* titles = new QVBoxLayout;
    titles->addWidget(LblTitle);
    titles->addWidget(LblVersion);
    titles->addWidget(LblYears);
    titles->addWidget(LblVersion);
    top->addLayout(titles, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch(1);
    buttons->addWidget(BtnClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addSpacing(8);
    main->addWidget(LblVisit1);
    main->addWidget(LblVisit2);
    main->addSpacing(8);
    main->addLayout(buttons);
    main->addWidget(LblMaker, 0, Qt::AlignRight);
    // Ties the window to the layout's size hint: it follows the captions when a translation
    // changes their length, and the user can't resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Runs last, when the named child widgets exist. Without My, HomePage stays empty and
    // m_noHomePage keeps its key, so a visit ends in the built-in English message.
    if (My) {
        HomePage = My->HomePage;
        My->ApplyLocalLanguage(this, &m_noHomePage, 0);
    }
}

bool TFormAbout::SpeedButton1Click()
{
    // An address of blanks counts as none. The message text is still the bare key when no
    // translation replaced it, and then the English sentence stands in.
    if (HomePage.trimmed().isEmpty()) {
        TMessages::Show(m_noHomePage == QLatin1String("NoHomePage")
                            ? QStringLiteral("No home page is set: enter one on the General page of the preferences.")
                            : m_noHomePage,
                        TMsgKind::Information, this);
        return false;
    }
    // Completes what a user would type: a bare host name gets the http scheme, while an absolute
    // file path becomes a file URL and is turned down by the scheme test below.
    const QUrl url = QUrl::fromUserInput(HomePage);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on release, as a button does, and returns true so that the label doesn't process the
    // event as well.
    if (watched == LblMaker && event->type() == QEvent::MouseButtonRelease) {
        SpeedButton1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
