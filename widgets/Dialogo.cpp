/*
 * Sends every message, confirmation, file or folder dialog and modal window through one switch:
 * while a Respostas object is armed, calls record their text and take the next queued answer
 * instead of opening anything. Respostas objects stack through a file-level pointer and
 * m_anterior, and the innermost one answers. Otherwise each box opens modally, with a
 * FocoDevolvido restoring the keyboard afterwards. The file dialogs share a folder memory keyed by
 * the kind of file; it is read before and written after on both paths.
 */
#include "widgets/Dialogo.h"

#include "widgets/EscolhasUsuario.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace
{

// The answers armed by a test; null while the user answers.
Dialogo::Respostas *respostasArmadas = nullptr;

QString tituloCaixa()
{
    const QString nome = QApplication::applicationDisplayName();
    // The application's display name titles the boxes; the fixed name is used only when none is
    // set.
    return nome.isEmpty() ? QStringLiteral("Zelmora") : nome;
}

} // namespace

Dialogo::Respostas::Respostas() : m_anterior(respostasArmadas)
{
    respostasArmadas = this;
}

Dialogo::Respostas::~Respostas()
{
    // Only the innermost object hands the seam back to the one armed before it.
    if (respostasArmadas == this)
        respostasArmadas = m_anterior;
}

void Dialogo::Respostas::responderSim()
{
    m_sim.append(true);
}
void Dialogo::Respostas::responderNao()
{
    m_sim.append(false);
}
void Dialogo::Respostas::responderArquivo(const QString &caminho)
{
    m_caminhos.append(caminho);
}
void Dialogo::Respostas::responderJanela(std::function<void(QWidget &)> acao)
{
    m_janelas.append(std::move(acao));
}

QString Dialogo::Respostas::caminho(const QString &titulo, const QString &pasta)
{
    // Every file or folder request records its offered folder, answered or not; an empty queue
    // counts as cancelled and keeps the title.
    m_pastas.append(pasta);
    if (m_caminhos.isEmpty()) {
        m_semResposta.append(titulo);
        return {};
    }
    return m_caminhos.takeFirst();
}

int Dialogo::Respostas::respostasPendentes() const
{
    // Sums the unused Yes/No, path and window answers.
    return static_cast<int>(m_sim.size() + m_caminhos.size() + m_janelas.size());
}

Dialogo::FocoDevolvido::FocoDevolvido()
    : m_foco(QApplication::focusWidget()), m_ativa(QApplication::activeWindow())
{
}

Dialogo::FocoDevolvido::~FocoDevolvido()
{
    // The QPointers become null once their widget is destroyed; a hidden or destroyed focus widget
    // falls back to reactivating the window that was active.
    if (m_foco && m_foco->isVisible()) {
        m_foco->activateWindow();
        m_foco->setFocus(Qt::ActiveWindowFocusReason);
    } else if (m_ativa && m_ativa->isVisible()) {
        m_ativa->activateWindow();
    }
}

void Dialogo::mensagem(QWidget *pai, const QString &texto)
{
    if (respostasArmadas) {
        respostasArmadas->m_mostradas.append(texto);
        return;
    }
    const FocoDevolvido foco;
    QMessageBox caixa(QMessageBox::NoIcon, tituloCaixa(), texto, QMessageBox::NoButton, pai);
    caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    caixa.exec();
}

void Dialogo::erro(QWidget *pai, const QString &texto)
{
    if (respostasArmadas) {
        respostasArmadas->m_mostradas.append(texto);
        return;
    }
    const FocoDevolvido foco;
    QMessageBox caixa(QMessageBox::Critical, tituloCaixa(), texto, QMessageBox::NoButton, pai);
    caixa.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    caixa.exec();
}

bool Dialogo::Confirmar(QWidget *pai, const QString &texto)
{
    if (Respostas *r = respostasArmadas) {
        r->m_mostradas.append(texto);
        r->m_perguntas.append(texto);
        // With nothing queued, the question goes into semResposta and is answered No.
        if (r->m_sim.isEmpty()) {
            r->m_semResposta.append(texto);
            return false;
        }
        return r->m_sim.takeFirst();
    }
    const FocoDevolvido foco;
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), texto, QMessageBox::NoButton,
                      pai);
    QPushButton *sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton *nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.setDefaultButton(sim);
    caixa.setEscapeButton(nao);
    caixa.exec();
    // Escape and closing the box both press Não, so anything but Sim gives false.
    return caixa.clickedButton() == sim;
}

QString Dialogo::SelecionarPasta(QWidget *pai, const QString &titulo)
{
    // There is no folder memory here, and the test seam records an empty offered folder.
    if (respostasArmadas)
        return respostasArmadas->caminho(titulo);
    return QFileDialog::getExistingDirectory(pai, titulo);
}

namespace
{

const QString JanelaArquivos = QStringLiteral("Arquivos");

// The kind of file a dialog is for: the extensions of its filter ("Pasta_csv_xlsx").
QString tipoArquivo(const QString &titulo, const QString &filtro)
{
    QStringList extensoes;
    static const QRegularExpression padrao(QStringLiteral("\\*\\.(\\w+)"));
    for (auto i = padrao.globalMatch(filtro); i.hasNext();) {
        const QString e = i.next().captured(1).toLower();
        if (!extensoes.contains(e))
            extensoes << e;
    }
    // The filter "Planilhas (*.csv *.XLSX *.csv)" yields csv and xlsx, lowercased and without
    // duplicates, and so the key Pasta_csv_xlsx; a filter with no patterns falls back to the
    // title's letters and digits, lowercased.
    QString chave = extensoes.join(QLatin1Char('_'));
    if (extensoes.isEmpty())
        for (const QChar c : titulo)
            if (c.isLetterOrNumber())
                chave += c.toLower();
    return QStringLiteral("Pasta_") + chave;
}

QString pastaOferecida(const QString &tipo, const QString &pasta)
{
    const QString lembrada = EscolhasUsuario::ler(JanelaArquivos, tipo);
    // A remembered folder that is empty or no longer a directory is ignored in favour of the
    // caller's suggestion.
    if (lembrada.isEmpty() || !QFileInfo(lembrada).isDir())
        return pasta;
    // An empty or folder suggestion yields the remembered folder; a file suggestion keeps its name
    // there, so /a/b remembered and /x/rel.xlsx suggested give /a/b/rel.xlsx.
    if (pasta.isEmpty() || QFileInfo(pasta).isDir())
        return lembrada;
    // A suggested file name goes on in the remembered folder.
    return QDir(lembrada).filePath(QFileInfo(pasta).fileName());
}

QString lembrarPasta(const QString &tipo, const QString &escolhido)
{
    // Cancelling leaves the memory alone; otherwise the chosen file's folder is kept.
    if (!escolhido.isEmpty())
        EscolhasUsuario::gravar(JanelaArquivos, tipo, QFileInfo(escolhido).absolutePath());
    return escolhido;
}

} // namespace

QString Dialogo::abrirArquivo(QWidget *pai, const QString &titulo, const QString &pasta,
                              const QString &filtro)
{
    const QString tipo = tipoArquivo(titulo, filtro);
    const QString inicio = pastaOferecida(tipo, pasta);
    if (respostasArmadas)
        return lembrarPasta(tipo, respostasArmadas->caminho(titulo, inicio));
    return lembrarPasta(tipo, QFileDialog::getOpenFileName(pai, titulo, inicio, filtro));
}

QString Dialogo::salvarArquivo(QWidget *pai, const QString &titulo, const QString &pasta,
                               const QString &filtro)
{
    const QString tipo = tipoArquivo(titulo, filtro);
    const QString inicio = pastaOferecida(tipo, pasta);
    if (respostasArmadas)
        return lembrarPasta(tipo, respostasArmadas->caminho(titulo, inicio));
    return lembrarPasta(tipo, QFileDialog::getSaveFileName(pai, titulo, inicio, filtro));
}

bool Dialogo::janelaRespondida(QWidget &janela)
{
    Respostas *r = respostasArmadas;
    if (!r)
        return false;
    // With no action queued, the window is never shown and its title (or object name) is recorded,
    // yet it still counts as answered.
    if (r->m_janelas.isEmpty()) {
        r->m_semResposta.append(janela.windowTitle().isEmpty() ? janela.objectName() : janela.windowTitle());
        return true;
    }
    const std::function<void(QWidget &)> acao = r->m_janelas.takeFirst();
    // The action may delete the window, so the guard checks that it still exists before closing
    // it.
    QPointer<QWidget> guarda(&janela);
    janela.show();
    acao(janela);
    if (guarda && guarda->isVisible())
        guarda->close();
    return true;
}

int Dialogo::executar(QDialog &dialogo)
{
    // The result is whatever the queued action set through accept, reject or done, or the dialog's
    // earlier result when no action ran.
    if (janelaRespondida(dialogo))
        return dialogo.result();
    const FocoDevolvido foco;
    return dialogo.exec();
}
