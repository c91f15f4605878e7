// Times the data function register of a development project holding many
// functions, from the user's side: "Salvar" of a new function until the
// record and the totals under the list are shown again, "Salvar" of a
// change, and the "Excel" button writing every row of the list as XLS and as
// XLSX. SQLite always; Firebird too when the test server is configured
// (ZOR_FB_DIR...). Prints the median and the maximum of each step.
//
//   QT_QPA_PLATFORM=offscreen bench_bancada [functions=20000] [repetitions=7]
#include "BancoFirebirdTeste.h"
#include "counting/TfFuncaoRegistrar.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "settings/Configuracao.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// Prints to stderr and ends the process with status 1, so no code after a call to it runs,
// including the rest of the benchmark and any cleanup.
void falhar(const QString &texto)
{
    std::fprintf(stderr, "bench_bancada: %s\n", qPrintable(texto));
    std::exit(1);
}

// Takes the samples by value and sorts that copy. For an even count it returns the upper middle
// value: with 4 samples it is index 2 after sorting. An empty list gives 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The application and project rows come first, with the same codes "APL" and "P01" that medir puts
// in its session, so the window opens on these functions.
void gerar(Banco &banco, int n)
{
    static const char *funcoes[] = {"ALI", "AIE"};
    static const char *complexidades[] = {"Simples", "Média", "Complexa"};
    banco.executar(QStringLiteral("insert into APLICATI (CO_APLICATIVO, NO_APLICATIVO) values (?, ?)"),
                   {QStringLiteral("APL"), QStringLiteral("Aplicativo de teste")});
    banco.executar(QStringLiteral("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, SITUACAO) "
                                  "values (?, ?, ?, ?, ?)"),
                   {QStringLiteral("APL"), QStringLiteral("P01"), QStringLiteral("Base"),
                    QStringLiteral("DESENVOLVIMENTO"), QStringLiteral("A")});
    // All n rows go in through one prepared statement inside a single transaction; a failed
    // prepare or exec throws ErroBanco, which leaves the lambda through transacao and reaches
    // main's catch.
    banco.transacao([&] {
        QSqlQuery q(banco.db());
        if (!q.prepare(QStringLiteral("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throw ErroBanco::deQSqlError(q.lastError());
        for (int i = 1; i <= n; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("APL"));
            q.bindValue(2, QStringLiteral("P01"));
            // Odd i gives AIE and even i gives ALI; complexity cycles through the three names by i
            // % 3.
            q.bindValue(3, QString::fromLatin1(funcoes[i % 2]));
            q.bindValue(4, QStringLiteral("Cadastro de clientes número %1").arg(i));
            q.bindValue(5, 1 + i % 5);
            q.bindValue(6, 1 + i % 60);
            q.bindValue(7, QString::fromUtf8(complexidades[i % 3]));
            // Multiplication binds before addition, so points are 7, 10 or 13; for i = 2 the
            // complexity is "Complexa" and the points are 7 + 2 * 3 = 13.
            q.bindValue(8, 7.0 + i % 3 * 3);
            if (!q.exec())
                throw ErroBanco::deQSqlError(q.lastError());
        }
    });
}

// Writes Zelmora.ini into the folder and then connects. An empty caminhoFirebird means SQLite
// under "dados"; otherwise BancoFirebirdTeste fills in the server settings. The Configuracao is
// returned through cfg with new; main destroys the data module before deleting it.
std::unique_ptr<TfDMZor> conectar(const QString &pasta, const QString &caminhoFirebird, Configuracao *&cfg,
                                  Contexto &ctx)
{
    const QString ini = QDir(pasta).filePath(QStringLiteral("Zelmora.ini"));
    IniArquivo arquivo(ini);
    if (caminhoFirebird.isEmpty()) {
        const QString dados = QDir(pasta).filePath(QStringLiteral("dados"));
        QDir().mkpath(dados);
        arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("ServerName"), dados);
    } else {
        BancoFirebirdTeste::configurar(arquivo, caminhoFirebird);
    }
    arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("RootDirectory"), pasta);
    if (!arquivo.gravar())
        falhar(QStringLiteral("não foi possível gravar ") + ini);
    cfg = new Configuracao(ini);
    auto dm = std::make_unique<TfDMZor>(*cfg, ctx);
    // Installs a callback that ignores every text it receives.
    dm->definirAviso([](const QString &) {});
    if (!dm->db_ZorBeforeConnect())
        falhar(dm->erro());
    return dm;
}

void medir(const char *motor, TfDMZor &dm, const QString &pasta, int repeticoes)
{
    Contexto sessao;
    sessao.AplicativoCorrente = QStringLiteral("APL");
    sessao.ProjetoCorrente = QStringLiteral("P01");
    sessao.CategoriaCorrente = QStringLiteral("DESENVOLVIMENTO");
    sessao.SituacaoCorrente = QStringLiteral("A");
    // The window is shown and events are processed before any lookup, so its child widgets exist
    // and are laid out before the first click.
    auto janela = std::make_unique<TfFuncaoTipoDadosDRegistrar>(dm, sessao);
    janela->resize(1000, 700);
    janela->show();
    QApplication::processEvents();
    // Both helpers find a widget by its object name in the window's tree.
    auto botao = [&](const char *nome) { return janela->findChild<QToolButton *>(QString::fromLatin1(nome)); };
    auto caixa = [&](const char *nome) { return janela->findChild<QLineEdit *>(QString::fromLatin1(nome)); };
    struct Medida {
        const char *nome;
        std::vector<double> ms;
    };
    std::vector<Medida> medidas{{"Salvar uma função nova (com os totais)", {}},
                                {"Salvar uma alteração (com os totais)", {}},
                                {"Excel: XLS de todas as linhas", {}},
                                {"Excel: XLSX de todas as linhas", {}}};
    Dialogo::Respostas respostas;
    QElapsedTimer t;
    for (int r = 0; r < repeticoes; ++r) {
        botao("btnInclude")->click();
        caixa("edtDescricao")->setText(QStringLiteral("Função nova %1").arg(r));
        caixa("edtRegLogicos")->setText(QStringLiteral("2"));
        caixa("edtItensDados")->setText(QStringLiteral("25"));
        // The timer starts only after the fields are filled, so typing is not counted.
        // processEvents after the click brings the queued work that redraws the record and the
        // totals into the time.
        t.start();
        botao("btnSave")->click();
        QApplication::processEvents();
        medidas[0].ms.push_back(t.nsecsElapsed() / 1e6);

        botao("btnChange")->click();
        // 30 + r differs from the 25 typed just before and from every earlier repetition, so each
        // change saves a new value.
        caixa("edtItensDados")->setText(QStringLiteral("%1").arg(30 + r));
        t.start();
        botao("btnSave")->click();
        QApplication::processEvents();
        medidas[1].ms.push_back(t.nsecsElapsed() / 1e6);

        for (int f = 0; f < 2; ++f) {
            const QString arquivo = QDir(pasta).filePath(f == 0 ? QStringLiteral("funcoes.xls")
                                                                : QStringLiteral("funcoes.xlsx"));
            // Supplies the file name for the save prompt the Excel click raises, so no one has to
            // answer it. f = 0 writes funcoes.xls and f = 1 writes funcoes.xlsx.
            respostas.responderArquivo(arquivo);
            t.start();
            botao("btnExcel")->click();
            QApplication::processEvents();
            medidas[2 + f].ms.push_back(t.nsecsElapsed() / 1e6);
            // File sizes are printed only on the first repetition because every later repetition
            // writes the same rows again.
            if (r == 0)
                std::printf("  %s: %lld bytes\n", qPrintable(QFileInfo(arquivo).fileName()),
                            static_cast<long long>(QFileInfo(arquivo).size()));
        }
    }
    // Any message a dialog showed during the run counts as a failure, and all of them are printed
    // together.
    if (!respostas.mensagensMostradas().isEmpty())
        falhar(respostas.mensagensMostradas().join(QLatin1Char('\n')));
    std::printf("%s\n", motor);
    // max_element is taken on a non-empty vector because main keeps repetitions at 1 or more.
    for (const Medida &m : medidas)
        std::printf("  %-45s mediana %8.1f ms   máximo %8.1f ms\n", m.nome, mediana(m.ms),
                    *std::max_element(m.ms.begin(), m.ms.end()));
    // A second answer set, given "no", is in place while the window closes, so a question asked on
    // close gets that reply without blocking.
    Dialogo::Respostas fechar;
    fechar.responderNao();
    janela->close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Number and text formatting in the window follow Brazilian Portuguese while it runs.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The function count is not clamped: a non-numeric argument gives 0 functions.
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int repeticoes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::printf("registro de funções de dados sobre %d funções de um projeto, %d repetições\n", n, repeticoes);
    try {
        // Pass 0 is SQLite with an empty path. Pass 1 runs only when the Firebird test server is
        // available; otherwise the reason is printed and the loop ends.
        for (int motor = 0; motor < 2; ++motor) {
            QString caminho;
            if (motor == 1) {
                if (!BancoFirebirdTeste::disponivel()) {
                    std::printf("Firebird: %s\n", qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
                    break;
                }
                QString erro;
                caminho = BancoFirebirdTeste::criar(QStringLiteral("bench_bancada"), &erro);
                if (caminho.isEmpty())
                    falhar(erro);
            }
            // Each engine gets a fresh temporary folder, which is removed at the end of its pass.
            QTemporaryDir pasta;
            Contexto ctx;
            Configuracao *cfg = nullptr;
            auto dm = conectar(pasta.path(), caminho, cfg, ctx);
            gerar(dm->banco(), n);
            // New ids continue after the generated ones.
            dm->ProximosIds(QStringLiteral("FTD"), n);
            medir(motor == 0 ? "SQLite" : "Firebird", *dm, pasta.path(), repeticoes);
            // The data module is destroyed before the Configuracao it was built on is deleted.
            dm.reset();
            delete cfg;
        }
    } catch (const ErroBanco &e) {
        falhar(e.texto() + QStringLiteral(" [") + e.sql() + QLatin1Char(']'));
    }
    return 0;
}
