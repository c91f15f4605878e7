// Opens the register and search windows on a small sample database and saves
// pictures of them, to look at them without a desktop:
//
//   xvfb-run -a build/tests/registers/capturar_telas PASTA
//
// Writes PASTA/<window>-<page>.png. Not a test: run by hand.
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "data/TfDMZor.h"
#include "registers/TfAplicativoRegistrar.h"
#include "registers/TfProjetoPesquisar.h"
#include "registers/TfProjetoRegistrar.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace
{

// Pending events run before the grab so layout and painting are done; a failed save is reported on
// stderr and the run goes on, while a written file's path goes to stdout.
void salvar(QWidget &janela, const QString &pasta, const QString &nome)
{
    QApplication::processEvents();
    const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".png"));
    if (!janela.grab().save(arquivo))
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
    else
        std::printf("%s\n", qPrintable(arquivo));
}

// Takes a plain string literal and converts it as Latin-1 for Gestos::clicar.
void clicar(QWidget &janela, const char *botao)
{
    Gestos::clicar(janela, QString::fromLatin1(botao));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Brazilian Portuguese locale so dates and numbers look as the windows show them; the output
    // folder is the first argument, else the current directory.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(pasta);

    AmbienteRegistros ambiente;
    QString erro;
    // SQLite under the temporary folder of ambiente, which goes away with it; limpar then leaves
    // the tables empty before the sample rows.
    if (!ambiente.preparar(QStringLiteral("sqlite"), QStringLiteral("telas"), &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    ambiente.limpar();
    ambiente.aplicativo(QStringLiteral("SIGEF"), QStringLiteral("Sistema de Gestão Financeira"),
                        QStringLiteral("Secretaria da Fazenda"));
    ambiente.aplicativo(QStringLiteral("PORTAL"), QStringLiteral("Portal do Cidadão"),
                        QStringLiteral("Coordenação de Atendimento"));
    ambiente.aplicativo(QStringLiteral("RH"), QStringLiteral("Gestão de Pessoas — Folha e Benefícios"),
                        QStringLiteral("Departamento de Pessoal"));
    // Phone and e-mail have no parameter in aplicativo(), so they are set by a direct update.
    ambiente.banco().executar(
        QStringLiteral("update APLICATI set TELEFONES = ?, E_MAIL = ? where CO_APLICATIVO = ?"),
        {QStringLiteral("(61) 3333-4444"), QStringLiteral("gestao@fazenda.gov.br"), QStringLiteral("SIGEF")});
    ambiente.projeto(QStringLiteral("SIGEF"), QStringLiteral("DES"), QStringLiteral("DESENVOLVIMENTO"),
                     QStringLiteral("F"), QStringLiteral("Contagem inicial do SIGEF"));
    ambiente.projeto(QStringLiteral("SIGEF"), QStringLiteral("MEL2024"), QStringLiteral("MELHORIA"),
                     QStringLiteral("A"), QStringLiteral("Módulo de empenhos"));
    ambiente.projeto(QStringLiteral("PORTAL"), QStringLiteral("DES"), QStringLiteral("DESENVOLVIMENTO"),
                     QStringLiteral("A"), QStringLiteral("Portal — primeira versão"));

    {
        auto *janela = new TfAplicativoRegistrar(ambiente.dm());
        janela->resize(900, 480);
        janela->show();
        salvar(*janela, pasta, QStringLiteral("aplicativo-lista"));
        // A narrowed search on the name with the phone column hidden.
        Gestos::clicarCelula(*janela, 0, 3);
        Gestos::soltar(*janela, TfPadraoLista::Origem::RotuloPesquisa, QStringLiteral("ComboBox"));
        Gestos::clicarCelula(*janela, 0, 1);
        Gestos::pesquisar(*janela, QStringLiteral("gestao"));
        salvar(*janela, pasta, QStringLiteral("aplicativo-lista-pesquisa"));
        Gestos::clicar(*janela, "btnRefresh");
        Gestos::clicarCelula(*janela, 0, 0);
        // Page 1 of PageControl is set directly instead of by a gesture.
        janela->findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
        salvar(*janela, pasta, QStringLiteral("aplicativo-cadastro-navegacao"));
        // Change mode and then inclusion mode are pictured, each cancelled before the next button.
        clicar(*janela, "btnChange");
        salvar(*janela, pasta, QStringLiteral("aplicativo-cadastro-alteracao"));
        clicar(*janela, "btnCancel");
        clicar(*janela, "btnInclude");
        salvar(*janela, pasta, QStringLiteral("aplicativo-cadastro-inclusao"));
        clicar(*janela, "btnCancel");
        janela->close();
    }
    {
        auto *janela = new TfProjetoRegistrar(ambiente.dm());
        janela->resize(900, 480);
        janela->show();
        salvar(*janela, pasta, QStringLiteral("projeto-lista"));
        clicar(*janela, "btnChange");
        salvar(*janela, pasta, QStringLiteral("projeto-cadastro"));
        clicar(*janela, "btnCancel");
        janela->close();
    }
    {
        // The search window lives on the stack and is gone at the end of this block.
        TfProjetoPesquisar pesquisa(ambiente.dm());
        pesquisa.show();
        salvar(pesquisa, pasta, QStringLiteral("projeto-pesquisa"));
        pesquisa.close();
    }
    // Zero even when some pictures could not be saved; only a failed preparar gives 1.
    return 0;
}
