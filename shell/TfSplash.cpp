/*
 * A borderless window is used both as the start-up splash and as the about box. The constructor
 * reads InfoVersao::doPrograma once and lays out a raised, custom-coloured panel with the logo
 * beside a group box. The group box holds the product name drawn twice for a shadow, then the
 * company, version, legal notice and comments. Modo chooses the window type and title.
 * exibirAbertura forces an immediate paint during start-up, and mousePressEvent closes the about
 * box on a left click.
 */
#include "shell/TfSplash.h"

#include "widgets/Icones.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace
{

// Creates a label with the given text and object name under pai.
QLabel *rotulo(const QString &nome, const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

} // namespace

TfSplash::TfSplash(Modo modo, QWidget *parent)
    : QDialog(parent), m_modo(modo), m_info(InfoVersao::doPrograma())
{
    setObjectName(QStringLiteral("fSplash"));
    setWindowTitle(modo == Modo::Sobre ? QStringLiteral("Sobre") : m_info.nomeProduto);
    // Both modes are frameless; only the window type differs (a dialog for Sobre, a splash screen
    // for Abertura).
    setWindowFlags((modo == Modo::Sobre ? Qt::Dialog : Qt::SplashScreen) | Qt::FramelessWindowHint);

    auto *painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Raised);
    painel->setLineWidth(2);
    // Without auto-fill the panel would not paint the Window colour set in its palette.
    painel->setAutoFillBackground(true);
    QPalette paleta = painel->palette();
    paleta.setColor(QPalette::Window, QColor(255, 255, 240));
    paleta.setColor(QPalette::WindowText, QColor(0, 0, 96));
    painel->setPalette(paleta);

    auto *figura = new QLabel(painel);
    figura->setObjectName(QStringLiteral("ProgramIcon"));
    figura->setPixmap(Icones::logotipo(96));
    figura->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *grupo = new QGroupBox(painel);
    grupo->setObjectName(QStringLiteral("GroupBox1"));

    // The product name with its shadow: two labels in the same place, the
    // shadow a little down and to the right.
    auto *nome = new QWidget(grupo);
    QFont fonteNome = font();
    // Twice the base point size plus 6; for example a 9-point font gives 24 points.
    fonteNome.setPointSize(fonteNome.pointSize() * 2 + 6);
    fonteNome.setBold(true);
    fonteNome.setItalic(true);
    auto *sombra = rotulo(QStringLiteral("ProductNameShadow"), m_info.nomeProduto, nome);
    auto *produto = rotulo(QStringLiteral("ProductName"), m_info.nomeProduto, nome);
    for (QLabel *l : {sombra, produto}) {
        l->setFont(fonteNome);
        // The two labels sit in a plain widget with no layout, so each is sized to its own text
        // before being placed by hand.
        l->adjustSize();
    }
    QPalette paletaSombra = sombra->palette();
    paletaSombra.setColor(QPalette::WindowText, QColor(160, 160, 160));
    sombra->setPalette(paletaSombra);
    sombra->move(3, 3);
    produto->move(0, 0);
    // The real name is raised so it is drawn over the grey copy offset by 3 pixels.
    produto->raise();
    // The holder has no layout, so it is given a minimum size that leaves 4 extra pixels for the
    // 3-pixel shadow offset.
    nome->setMinimumSize(produto->width() + 4, produto->height() + 4);

    auto *empresa = rotulo(QStringLiteral("CompanyName"), m_info.empresa, grupo);
    QFont fonteEmpresa = font();
    fonteEmpresa.setBold(true);
    empresa->setFont(fonteEmpresa);
    auto *versao = rotulo(
        QStringLiteral("Version"),
        m_info.versaoArquivo.isEmpty() ? QString() : QStringLiteral("Versão ") + m_info.versaoArquivo, grupo);
    auto *direitos = rotulo(QStringLiteral("Copyright"), m_info.direitos, grupo);
    auto *comentarios = rotulo(QStringLiteral("Comments"), m_info.comentarios, grupo);
    comentarios->setWordWrap(true);

    auto *colunaTextos = new QVBoxLayout(grupo);
    colunaTextos->addWidget(nome);
    colunaTextos->addWidget(empresa);
    colunaTextos->addSpacing(8);
    colunaTextos->addWidget(versao);
    colunaTextos->addWidget(direitos);
    colunaTextos->addWidget(comentarios);
    colunaTextos->addStretch();

    auto *linha = new QHBoxLayout(painel);
    linha->setContentsMargins(16, 16, 16, 16);
    linha->setSpacing(16);
    linha->addWidget(figura);
    linha->addWidget(grupo, 1);

    auto *fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(0, 0, 0, 0);
    fundo->addWidget(painel);
    setMinimumWidth(440);
}

void TfSplash::exibirAbertura()
{
    show();
    raise();
    repaint();
    // The window is raised and painted, then pending events are processed without user input, so
    // it appears before start-up work blocks the event loop and clicks or keys are not handled
    // yet.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfSplash::mousePressEvent(QMouseEvent *evento)
{
    // Labels pass their clicks on: a click on the panel, the picture or the
    // group box lands here.
    if (m_modo == Modo::Sobre && evento->button() == Qt::LeftButton) {
        accept();
        return;
    }
    QDialog::mousePressEvent(evento);
}
