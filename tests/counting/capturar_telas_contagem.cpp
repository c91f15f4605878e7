// Pictures of the counting windows over a project of a few dozen functions,
// run by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/counting/capturar_telas_contagem PASTA
#include "AmbienteRegistros.h"
#include "Gestos.h"

#include "counting/TfEstruturaProcessos.h"
#include "counting/TfFuncaoRegistrar.h"
#include "counting/TfFuncoesPesquisar.h"
#include "counting/TfItensInfluenciaRegistrar.h"
#include "data/TfDMZor.h"
#include "widgets/Dialogo.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace
{

// One seeded function: its type, its description and the two counts handed unchanged to
// OperacoesFuncao::Salvar as the fourth and fifth fields.
struct Funcao {
    const char *funcao;
    const char *descricao;
    int c1, c2;
};

// Saved under GrupoFuncao::Dados, in this order, before any window opens, so every list picture
// shows these rows.
const Funcao Dados[] = {
    {"ALI", "Cliente", 2, 18},
    {"ALI", "Conta corrente", 3, 24},
    {"ALI", "Cartão de crédito", 2, 31},
    {"ALI", "Agência", 1, 9},
    {"ALI", "Lançamento", 4, 42},
    {"ALI", "Tarifa", 1, 7},
    {"ALI", "Contrato de empréstimo", 5, 55},
    {"ALI", "Parcela", 2, 12},
    {"ALI", "Usuário do sistema", 1, 14},
    {"AIE", "Tabela de CEP", 1, 6},
    {"AIE", "Cotação de moedas", 1, 4},
    {"AIE", "Cadastro da Receita", 2, 22},
    {"AIE", "Feriados bancários", 1, 3},
    {"ALI", "Investimento", 3, 27},
    {"ALI", "Extrato mensal", 2, 19},
};
// Saved under GrupoFuncao::Transacao after the data functions; the order of both arrays is the
// order in which Salvar asks ProximosIds for identifiers.
const Funcao Transacoes[] = {
    {"EE", "Incluir cliente", 2, 16},
    {"EE", "Alterar cliente", 2, 16},
    {"EE", "Excluir cliente", 1, 3},
    {"EE", "Abrir conta corrente", 3, 20},
    {"EE", "Registrar lançamento", 3, 14},
    {"EE", "Contratar empréstimo", 4, 25},
    {"SE", "Extrato de conta", 3, 21},
    {"SE", "Relatório de inadimplência", 4, 19},
    {"SE", "Informe de rendimentos", 3, 26},
    {"CE", "Consultar saldo", 1, 6},
    {"CE", "Consultar cliente", 1, 12},
    {"CE", "Consultar parcelas", 2, 9},
    {"EEC", "Carga inicial de clientes", 2, 18},
    {"EE", "Pagar fatura", 3, 11},
    {"SE", "Fatura do cartão", 3, 23},
    {"CE", "Consultar cotação", 1, 4},
    {"EE", "Aplicar em investimento", 2, 13},
    {"SE", "Posição consolidada", 4, 28},
};

// Resizes to a fixed 1100x640 so all pictures share one size, then processes events and waits 50
// ms so layout and painting finish before grab(); the path goes to stdout and is flushed at once,
// so each file is reported as soon as it is written.
void salvar(QWidget &w, const QString &arquivo)
{
    w.resize(1100, 640);
    QApplication::processEvents();
    QTest::qWait(50);
    w.grab().save(arquivo);
    std::printf("%s\n", qPrintable(arquivo));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Brazilian Portuguese for every QLocale built afterwards, so numbers in the pictures follow
    // that format.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Output folder: the first argument, or the current directory when none is given.
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    AmbienteRegistros ambiente;
    QString erro;
    // Without a database there is nothing to picture, so the run stops here with the engine's
    // message.
    if (!ambiente.preparar(QStringLiteral("sqlite"), {}, &erro))
        qFatal("%s", qPrintable(erro));
    // Cleared before seeding so repeated runs picture the same rows.
    ambiente.limpar();
    ambiente.aplicativo(QStringLiteral("BANCO"), QStringLiteral("Banco Digital"));
    ambiente.projeto(QStringLiteral("BANCO"), QStringLiteral("V1"), QStringLiteral("DESENVOLVIMENTO"));
    ambiente.dm().pontos().CriarPontosD(QStringLiteral("BANCO"), QStringLiteral("V1"));
    // Session shared by every window below; V1 is both the current and the development project.
    Contexto s;
    s.AplicativoCorrente = QStringLiteral("BANCO");
    s.ProjetoCorrente = QStringLiteral("V1");
    s.CategoriaCorrente = QStringLiteral("DESENVOLVIMENTO");
    s.SituacaoCorrente = QStringLiteral("A");
    s.ProjetoDesenvolvimento = QStringLiteral("V1");
    TfDMZor &dm = ambiente.dm();
    // Identifiers come from dm.ProximosIds; the lambda holds dm by reference, which stays valid
    // because both live until main returns.
    OperacoesFuncao op(dm.banco(), [&dm](const QString &t, int n) { return dm.ProximosIds(t, n); });
    for (const Funcao &f : Dados)
        op.Salvar({s.AplicativoCorrente, s.ProjetoCorrente}, GrupoFuncao::Dados,
                  {0, QString::fromUtf8(f.funcao), QString::fromUtf8(f.descricao), f.c1, f.c2, false});
    for (const Funcao &f : Transacoes)
        op.Salvar({s.AplicativoCorrente, s.ProjetoCorrente}, GrupoFuncao::Transacao,
                  {0, QString::fromUtf8(f.funcao), QString::fromUtf8(f.descricao), f.c1, f.c2, false});
    // Structure rows name their functions by the literal ids 1, 4 and 7 for transactions and 1, 2
    // and 5 for data functions, not by looking them up.
    for (auto [t, d, o] :
         {std::tuple{1, 1, "Grava"}, {1, 2, "Lê"}, {4, 2, "Lê-Grava"}, {7, 2, "Lê"}, {7, 5, "Lê"}})
        dm.banco().executar(QStringLiteral("insert into ESTR_TT_D values (?, ?, ?, ?)"),
                            {t, s.AplicativoCorrente, d, QString::fromUtf8(o)});
    // Answers the dialogs the windows raise, so a modal question never stops this unattended run.
    Dialogo::Respostas respostas;

    // Held by reference to a heap object with no parent; it lives until main returns.
    auto &dados = *new TfFuncaoTipoDadosDRegistrar(dm, s);
    dados.show();
    salvar(dados, QDir(pasta).filePath(QStringLiteral("funcoes_dados_lista.png")));
    // Opens an inclusion and fills three fields, so the second picture shows a record being typed.
    Gestos::clicar(dados, QStringLiteral("btnInclude"));
    Gestos::digitar(dados, QStringLiteral("edtDescricao"), QStringLiteral("Cheque especial"));
    Gestos::digitar(dados, QStringLiteral("edtRegLogicos"), QStringLiteral("2"));
    Gestos::digitar(dados, QStringLiteral("edtItensDados"), QStringLiteral("21"));
    salvar(dados, QDir(pasta).filePath(QStringLiteral("funcoes_dados_inclusao.png")));
    // Queues "no" for the question raised while the filled inclusion is closed, so close()
    // returns.
    respostas.responderNao();
    dados.close();

    auto &transacoes = *new TfFuncaoTipoTransacaoDRegistrar(dm, s);
    transacoes.show();
    salvar(transacoes, QDir(pasta).filePath(QStringLiteral("funcoes_transacao_lista.png")));
    transacoes.close();

    auto &estrutura = *new TfEstruturaProcessosD(dm, s);
    estrutura.show();
    salvar(estrutura, QDir(pasta).filePath(QStringLiteral("estrutura_lista.png")));
    // Selects the third row of the list and switches PageControl to its second tab, so the picture
    // shows that row's record.
    Gestos::clicarCelula(estrutura, 2, 0);
    estrutura.findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    salvar(estrutura, QDir(pasta).filePath(QStringLiteral("estrutura_registro.png")));
    estrutura.close();

    TfFunTipoTransacaoDPesquisar pesquisa(dm, s);
    pesquisa.show();
    salvar(pesquisa, QDir(pasta).filePath(QStringLiteral("pesquisa_transacao.png")));
    pesquisa.close();

    auto &itens = *new TfItensInfluenciaRegistrar(dm, s);
    itens.show();
    // Lets the window finish showing before its tabs and list are looked up.
    QApplication::processEvents();
    // Tab 6 holds boxInterfaceUsuarioLista; checking items 0, 1, 2, 10 and 15 requires the list to
    // have at least 16 items.
    itens.findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(6);
    auto *lista = itens.findChild<QListWidget *>(QStringLiteral("boxInterfaceUsuarioLista"));
    for (int i : {0, 1, 2, 10, 15})
        lista->item(i)->setCheckState(Qt::Checked);
    itens.findChild<QRadioButton *>(QStringLiteral("btnItemAdicional_2"))->click();
    salvar(itens, QDir(pasta).filePath(QStringLiteral("itens_influencia_interface.png")));
    // Back to the first tab for the second picture, with one of its radio buttons chosen.
    itens.findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(0);
    itens.findChild<QRadioButton *>(QStringLiteral("boxComunicacaoDados3"))->click();
    salvar(itens, QDir(pasta).filePath(QStringLiteral("itens_influencia_comunicacao.png")));
    // Same reason as before the data window closed: the changed record would otherwise leave
    // close() waiting on a question.
    respostas.responderNao();
    itens.close();
    return 0;
}
