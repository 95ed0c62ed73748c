#include "app/ui/loadingwindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

#include "widgets/controls.h"
#include "widgets/pictures.h"

LoadingWindow::LoadingWindow(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Vetrnik"));
    setWindowIcon(Pictures::AppIcon());
    setFixedSize(ClientWidth, ClientHeight);
    FillBackground(this, DesignColors::Cream);
    setFont(DesignFont(11));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frameLoading"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(2);
    QPalette fp = frame->palette();
    fp.setColor(QPalette::WindowText, DesignColors::Navy);
    frame->setPalette(fp);
    frame->setGeometry(4, 4, ClientWidth - 8, ClientHeight - 8);

    auto* first =
        new Label(frame, "Label1", 0, 14, QStringLiteral("Načítám data, bude to chvilku trvat"), 19, true);
    first->setTextColor(DesignColors::Navy);
    first->setFixedBox(frame->width(), 26);
    first->setAlignment(Qt::AlignCenter);
    auto* second = new Label(frame, "Label2", 0, 44, QStringLiteral("prosím čekej..."), 21, true);
    QFont f = second->font();
    f.setItalic(true);
    second->setFont(f);
    second->setTextColor(DesignColors::Blue);
    second->setFixedBox(frame->width(), 28);
    second->setAlignment(Qt::AlignCenter);
}

void LoadingWindow::showCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}
