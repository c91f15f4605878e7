// Opens the planning windows on a small sample database and saves pictures of
// them and of the cost reports, to look at them without a desktop:
//
//   xvfb-run -a build/tests/planning/capturar_telas_planejamento PASTA
//
// Writes PASTA/<window>.png. Not a test: run by hand.
#include "BaseRelatorios.h"
#include "Gestos.h"

#include "planning/RelatoriosCusto.h"
#include "planning/TfCadastrosPlanejamento.h"
#include "planning/TfCustoProjetoEstimar.h"
#include "planning/TfDetalharCustos.h"
#include "planning/TfDetalharFases.h"
#include "planning/TfEquipeRegistrar.h"
#include "planning/TfPesquisasPlanejamento.h"
#include "reports/RenderizadorRelatorio.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdio>

namespace
{

// Processes pending events first so the window is laid out and painted before grab() takes its
// picture. Prints the saved path, or prints an error on stderr when the PNG cannot be written.
void salvar(QWidget &janela, const QString &pasta, const QString &nome)
{
    QApplication::processEvents();
    const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".png"));
    if (!janela.grab().save(arquivo))
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(arquivo));
    else
        std::printf("%s\n", qPrintable(arquivo));
}

// Builds the report and saves the image RenderizadorRelatorio returns for its first page (index
// 0).
void relatorio(const DefinicaoRelatorio &d, const QString &pasta, const QString &nome)
{
    const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".png"));
    RenderizadorRelatorio::imagemPagina(d.montar(), 0, 4).save(arquivo);
    std::printf("%s\n", qPrintable(arquivo));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The Brazilian locale becomes the default before any window is built, so numbers and dates in
    // the pictures use its formats.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The output folder is the first argument, or the current folder when none is given. It is
    // created if it does not exist.
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(pasta);

    BaseRelatorios base;
    bool pular = false;
    // Builds the sample SQLite database. On failure the program prints the error and exits with 1.
    if (!base.preparar(QStringLiteral("sqlite"), QStringLiteral("telas"), pular)) {
        std::fprintf(stderr, "%s\n", qPrintable(base.erro()));
        return 1;
    }
    Banco &b = base.banco();
    base.aplicativo(QStringLiteral("SIGEF"));
    base.projeto(QStringLiteral("SIGEF"), QStringLiteral("FASE1"), QStringLiteral("DESENVOLVIMENTO"), 1.07);
    // Adds twenty-four functions. The sixteen with i not divisible by 3 get true, "ALI" and 10;
    // the other eight get false, "EE" and 4.
    for (int i = 1; i <= 24; ++i)
        base.funcao(i % 3 != 0, i, QStringLiteral("SIGEF"), QStringLiteral("FASE1"),
                    i % 3 != 0 ? "ALI" : "EE", i % 3 != 0 ? 10 : 4);
    b.executar("insert into Ambiente values (1, 'Java / Spring', 10, 0.1)");
    b.executar("insert into Ambiente values (2, 'Web (PHP)', 8, 0.125)");
    b.executar("insert into Recurso values (1, 'Analista de Sistemas', 8, 85.5)");
    b.executar("insert into Recurso values (2, 'Programador', 6, 55)");
    b.executar("insert into Recurso values (3, 'Gerente de Projeto', 4, 120)");
    b.executar("insert into Equipe values ('SIGEF', 'FASE1', 1, 1, 2)");
    b.executar("insert into Equipe values ('SIGEF', 'FASE1', 1, 2, 3)");
    b.executar("insert into Equipe values ('SIGEF', 'FASE1', 1, 3, 1)");
    // The default phases are created after the sample rows and before any planning window opens.
    base.dm().CriarFasesPadrao();
    // The context selects the sample application, project and category for every window that takes
    // it.
    Contexto s;
    s.AplicativoCorrente = QStringLiteral("SIGEF");
    s.ProjetoCorrente = QStringLiteral("FASE1");
    s.CategoriaCorrente = QStringLiteral("DESENVOLVIMENTO");
    Dialogo::Respostas respostas;

    {
        // Each block destroys its window when it leaves scope, before the next window opens. Here
        // the cost is calculated for environment 1 on the first tab and again on tab 1. Each state
        // is saved together with the report built from the window's texts.
        TfCustoProjetoDEstimar w(base.dm(), s);
        w.show();
        w.definirAmbiente(1);
        w.btnCalcularCustoClick();
        salvar(w, pasta, QStringLiteral("TfCustoProjetoDEstimar-simulado"));
        relatorio(RelatoriosCusto::custoSimulado(w.textos()), pasta, QStringLiteral("TfRelCustoSimulado"));
        w.findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
        w.btnCalcularCustoClick();
        salvar(w, pasta, QStringLiteral("TfCustoProjetoDEstimar-estimado"));
        relatorio(RelatoriosCusto::custoEstimado(w.textos()), pasta, QStringLiteral("TfRelCustoEstimado"));
        w.btnApropriarCustosClick();
    }
    {
        TfCustoProjetoMEstimar w(base.dm(), s);
        w.show();
        salvar(w, pasta, QStringLiteral("TfCustoProjetoMEstimar"));
    }
    // A cost row and a 40 percent share for phase 3 give the phase and cost windows data to show.
    b.executar("insert into Custo values ('SIGEF', 'FASE1', 3, 1, 'Licenças de ferramentas de modelagem', "
               "4500, 4380.9)");
    b.executar("update Fase_Prj set PERCENTUAL = 40 where NU_FASE = 3");
    {
        TfDetalharFases w(base.dm(), s);
        w.show();
        w.resize(900, 420);
        salvar(w, pasta, QStringLiteral("TfDetalharFases"));
        // Selects the third row of grdFases (index 2) before Alterar, so the edit picture shows
        // that phase.
        w.findChild<QTableWidget *>(QStringLiteral("grdFases"))->selectRow(2);
        w.btnAlterarClick();
        salvar(w, pasta, QStringLiteral("TfDetalharFases-operacao"));
        w.btnRetornaClick();
        // Gives phase 3 an end date earlier than its start date, then reloads, so the last picture
        // shows the window's warnings.
        b.executar("update Fase_Prj set PERCENTUAL = 40, DT_INICIO = ?, DT_FIM = ? where NU_FASE = 3",
                   {QDate(2004, 3, 15), QDate(2004, 3, 1)});
        w.Carregar();
        salvar(w, pasta, QStringLiteral("TfDetalharFases-avisos"));
    }
    {
        TfDetalharCustos w(base.dm(), s);
        w.show();
        w.resize(1000, 480);
        salvar(w, pasta, QStringLiteral("TfDetalharCustos"));
        relatorio(RelatoriosCusto::detalhamentoCustos(s.AplicativoCorrente, s.ProjetoCorrente,
                                                      s.CategoriaCorrente, w.itens()),
                  pasta, QStringLiteral("TfQRDetalhamentoCustos"));
        w.btnIncluirClick();
        salvar(w, pasta, QStringLiteral("TfDetalharCustos-operacao"));
    }
    {
        // These windows are created with new and closed here, not deleted. Gestos clicks the
        // include button and types an effort of 8. The productivity field is then printed to show
        // what it holds after that input.
        auto *w = new TfAmbienteRegistrar(base.dm());
        w->show();
        w->resize(700, 420);
        salvar(*w, pasta, QStringLiteral("TfAmbienteRegistrar"));
        Gestos::clicar(*w, QStringLiteral("btnInclude"));
        Gestos::digitar(*w, QStringLiteral("edtEsforco"), QStringLiteral("8"));
        salvar(*w, pasta, QStringLiteral("TfAmbienteRegistrar-inclusao"));
        std::printf("produtividade: %s\n", qPrintable(Gestos::texto(*w, QStringLiteral("edtProdutividade"))));
        w->close();
    }
    {
        auto *w = new TfRecursoRegistrar(base.dm());
        w->show();
        w->resize(700, 420);
        salvar(*w, pasta, QStringLiteral("TfRecursoRegistrar"));
        w->close();
    }
    {
        auto *w = new TfFaseRegistrar(base.dm());
        w->show();
        w->resize(600, 380);
        salvar(*w, pasta, QStringLiteral("TfFaseRegistrar"));
        w->close();
    }
    {
        auto *w = new TfEquipeRegistrar(base.dm(), s);
        w->show();
        w->resize(900, 420);
        salvar(*w, pasta, QStringLiteral("TfEquipeRegistrar"));
        // The team window is saved before and after clicking its include button.
        Gestos::clicar(*w, QStringLiteral("btnInclude"));
        salvar(*w, pasta, QStringLiteral("TfEquipeRegistrar-inclusao"));
        w->close();
    }
    // Creates the three search windows in turn through their common base class. Each is saved
    // under its class name from the meta-object and deleted before the next one opens.
    for (int i = 0; i < 3; ++i) {
        TfPadraoPesquisa *p = i == 0   ? static_cast<TfPadraoPesquisa *>(new TfAmbientePesquisar(base.dm()))
                              : i == 1 ? static_cast<TfPadraoPesquisa *>(new TfRecursoPesquisar(base.dm()))
                                       : static_cast<TfPadraoPesquisa *>(new TfFasePesquisar(base.dm()));
        p->show();
        p->resize(520, 360);
        salvar(*p, pasta, p->metaObject()->className());
        delete p;
    }
    return 0;
}
