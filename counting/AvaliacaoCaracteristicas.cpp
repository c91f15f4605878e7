/*
 * Holds the screen texts of the fourteen general system characteristics and the rating model
 * behind that screen. Ten characteristics are single choices whose degree is the chosen statement.
 * The other four are tick lists whose degree comes from the weights of the ticked statements;
 * Interface com o Usuário also has an additional statement once six items are counted. A stored
 * row read by LerItensInfluencia becomes a model through deItens, is edited through escolher,
 * marcar and definirGrau, and goes back through paraItens, which settles the additional statement
 * before it derives the degrees and patterns to save.
 */
#include "counting/AvaliacaoCaracteristicas.h"

#include "core/Banco.h"
#include "core/Vocabulario.h"

#include <QSqlQuery>

#include <algorithm>

namespace
{

// Converts each UTF-8 literal and keeps the given order, since statement position is tick
// position.
QStringList linhas(std::initializer_list<const char *> textos)
{
    QStringList l;
    for (const char *t : textos)
        l << QString::fromUtf8(t);
    return l;
}

// A single-choice entry gets an empty weight list, which is what makes marcas() false for it.
TextoCaracteristica unica(const char *pagina, const char *menu, const char *controle,
                          std::initializer_list<const char *> cabecalho,
                          std::initializer_list<const char *> afirmacoes)
{
    return {QString::fromUtf8(pagina), QString::fromUtf8(menu), QString::fromLatin1(controle),
            linhas(cabecalho),         linhas(afirmacoes),      {}};
}

// The weight list needs one entry per statement, because grau and itensInterface index pesos[i]
// for every ticked position of lists sized 16, 5, 6 and 5.
TextoCaracteristica marcas(const char *pagina, const char *menu, const char *controle,
                           std::initializer_list<const char *> cabecalho,
                           std::initializer_list<const char *> afirmacoes, std::vector<int> pesos)
{
    return {QString::fromUtf8(pagina), QString::fromUtf8(menu), QString::fromLatin1(controle),
            linhas(cabecalho),         linhas(afirmacoes),      std::move(pesos)};
}

} // namespace

// Built once on the first call. The array position must equal the characteristic index, because
// grau and definirGrau look up TextosCaracteristicas()[c].pesos.
const std::array<TextoCaracteristica, 14> &TextosCaracteristicas()
{
    static const std::array<TextoCaracteristica, 14> textos{{
        unica("Comunicação", "Comunicação de Dados", "boxComunicacaoDados",
              {"Comunicação de Dados",
               "Aspectos relacionados aos recursos utilizados para a comunicação de dados do sistema.",
               "Utilização de protocolos"},
              {"Sistema batch ou stand-alone", "Sistema batch com entrada de dados ou impressão remota",
               "Sistema batch com entrada de dados e impressão remota",
               "Sistema com entrada de dados on-line, que pode alimentar sistema batch ou de consulta",
               "Sistema com entrada de dados on-line, suportando apenas um tipo de protocolo",
               "Sistema com entrada de dados on-line, suportando mais de um tipo de protocolo"}),
        unica("Funções", "Funções Distribuídas", "boxFuncoesDistribuidas",
              {"Funções Distribuídas", "Aspectos relacionados a sistemas que utilizam processamento "
                                       "distribuído, utilizando diversas CPU."},
              {"Sistema não auxilia na transferência de dados/funções entre processadores da empresa",
               "Sistema prepara dados para o usuário final utilizar em outro processador",
               "Sistema prepara dados para serem processados em outro equipamento da empresa",
               "Processamento distribuído; transferência de dados on-line em apenas uma direção",
               "Processamento distribuído; transferência de dados on-line feita em ambas as direções",
               "Funções de processamento dinamicamente executadas no equipamento mais apropriado"}),
        unica("Performance", "Performance", "boxPerformance",
              {"Performance",
               "Parâmetros estabelecidos pelo usuário com relação aos tempos de resposta do sistema."},
              {"Nenhum requerimento especial de performance foi solicitado pelo usuário",
               "Requerimentos de performance estabelecidos e revistos, nenhuma ação foi requerida",
               "Tempo de resposta e volume de processamento críticos em determinados horários",
               "Tempo de resposta e volume de processamento críticos em todo horário comercial",
               "Requerimentos de performance estabelecidos analisados de forma convencional",
               "Requerimentos de performance estabelecidos analisados com ferramentas automatizadas"}),
        unica("Equipamento", "Configuração do Equipamento", "boxUtilizacaoEquipamento",
              {"Configuração do Equipamento",
               "Nível de utilização do equipamento requerido para a execução do sistema.",
               "Planejamento de capacidade e custos envolvidos."},
              {"Nenhuma restrição operacional implícita ou explícita foi incluída",
               "Existem restrições operacionais leves, que não exigem esforço especial",
               "Algumas considerações de ajuste de performance e segurança são necessárias",
               "Processador especial é necessário para determinados módulos do sistema",
               "Necessidade de análise do processador central/dedicado de forma convencional",
               "Necessidade de análise do processador central/dedicado com ferramentas automatizadas"}),
        unica("Volume", "Volume de Transações", "boxVolumeTransacoes",
              {"Volume de Transações", "Nível de influência do volume de transações do sistema."},
              {"Não estão previstos períodos de pico no processamento das transações",
               "Estão previstos períodos de pico mensais, trimestrais, anuais ou em certo período do ano",
               "Estão previstos picos semanais", "Estão previstos picos diários",
               "Volume de transações exige análise do tempo de resposta de forma convencional",
               "Volume de transações exige análise do tempo de resposta com ferramentas automatizadas"}),
        unica("On-Line", "Entrada de Dados OnLine", "boxEntradaDadosOnLine",
              {"Entrada de Dados On-line",
               "Nível de influência da utilização de dados de forma on-line do sistema."},
              {"Todas as transações são processadas em modo batch",
               "De 1% a 7% das transações são entradas de dados on-line",
               "De 8% a 15% das transações são entradas de dados on-line",
               "De 16% a 23% das transações são entradas de dados on-line",
               "De 24% a 30% das transações são entradas de dados on-line",
               "Mais de 30% das transações são entradas de dados on-line"}),
        marcas(
            "Interface", "Interface com o Usuário", "boxInterfaceUsuario",
            {"Interface com o Usuário", "Grau de influência relativo aos recursos implementados com vistas a "
                                        "tornar o sistema amigável para o usuário."},
            {"Auxílio à navegação (teclas de função, acesso direto e menus dinâmicos)", "Menus",
             "Documentação e help online", "Movimento automático do cursor",
             "Movimento horizontal e vertical da tela", "Impressão remota (via transações on-line)",
             "Teclas de função preestabelecidas", "Processos batch submetidos a partir de transações on-line",
             "Utillização intensa de campos de vídeo reverso, intensificados, etc.",
             "Impressão da documentação das transações online por meio de hard copy", "Utilização de mouse",
             "Menus pop up", "O menor número possível de telas para executar as funções do negócio",
             "Fácil navegação entre telas", "Suporte bilíngüe", "Suporte multilíngüe"},
            {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 6}),
        unica("Atualizações", "Atualização OnLine", "boxAtualizacoesOnLine",
              {"Atualizações On-line",
               "Influência no desenvolvimento do sistema da utilização de recursos que possibilitam a "
               "atualização "
               "dos Arquivos ",
               "Lógicos Internos de forma on-line."},
              {"Nenhuma atualização on-line",
               "Atualiza de 1 a 3 ALI; baixo volume de atualização/recuperação de dados",
               "Atualiza mais de 3 ALI; baixo volume de atualização/recuperação de dados",
               "Atualiza a maioria dos ALI",
               "Atualiza a maioria dos ALI, proteção contra perda de dados. Baixo custo de recuperação",
               "Atualiza a maioria dos ALI, proteção contra perda de dados. Alto custo de recuperação"}),
        marcas("Processamento", "Processamento Complexo", "boxProcessamentoComplexo",
               {"Processamento Complexo", "Grau de complexidade de processamento do sistema."},
               {"Processamento especial de auditoria e/ou de segurança é exigido no sistema",
                "Processamento lógico extensivo", "Processamento matemático extensivo",
                "Processamento gerando muitas exceções, resultando em transações que devem ser reprocessadas",
                "Processamento complexo para manusear múltiplas possibilidades e entrada e saída"},
               {1, 1, 1, 1, 1}),
        unica("Reusabilidade", "Reusabilidade", "boxReusabilidade",
              {"Reusabilidade", "Grau de reutilização do código do sistema para outros sistemas."},
              {"Nenhuma preocupação com reutilização de código",
               "Código reutilizado somente dentro do sistema",
               "Menos de 10% do código foi projetado prevendo sua reutilização por outros sistemas ",
               "10% ou mais do código foi projetado prevendo sua ruutilização por outros sistemas ",
               "Código pode ser reutilizado e customizado por outros sistemas em nível de código-fonte",
               "Código pode ser reutilizado e customizado por outros sistemas através de parâmetros"}),
        unica("Implantação", "Facilidade de Instalação", "boxFacilidadeImplantacao",
              {"Facilidade de Implantação", "Plano de conversão e implantação do sistema.",
               "Ferramentas utilizadas durante a fase de testes do sistema."},
              {"Nenhuma condição especial estabelecida.",
               "Sem condições especiais estabelecidas, mas procedimentos especiais são exigidos.",
               "Conversão complexa/sem muita importância.", "Conversão complexa/com muita importância.",
               "Conversão complexa/sem muita importância. Utilização de ferramentas automatizadas.",
               "Conversão complexa/com muita importância. Utilização de ferramentas automatizadas."}),
        marcas("Operacional", "Facilidade Operacional", "boxFacilidadeOperacional",
               {"Facilidade Operacional", "Nível de utilização de procedimentos automatizados.",
                "Mecanismos de inicialização, salvamento e recuperação do sistema."},
               {"Nenhuma condição especial de operação foi estabelecida pelo usuário",
                "Há processos de inicialização, salvamento e recuperação com intervenção do operador",
                "Há processos de inicialização, salvamento e recuperação sem intervenção do operador",
                "Sistema minimiza a necessidade de montar fitas magnéticas",
                "Sistema minimiza a necessidade de manuseio de papel",
                "Sistema trabalha sem intervenção do operador, há recuperação automática de erros"},
               {0, 1, 2, 1, 1, 1}),
        unica("Locais", "Múltiplos Locais", "boxMultiplosLocais",
              {"Múltiplos Locais", "Possibilidade de instalação do sistema em diferentes lugares."},
              {"Sistema deve ser instalado em um único local.",
               "Suporta múltiplos locais, ambiente de hardware/software idênticos",
               "Suporta múltiplos locais, ambiente de hardware/software similares.",
               "Suporta múltiplos locais, ambiente de hardware/software diversos.",
               "Múltiplos locais, ambiente de hardware/software similares. Plano de manutenção testado.",
               "Múltiplos locais, ambiente de hardware/software diversos. Plano de manutenção testado."}),
        marcas("Mudanças", "Facilidade de Mudanças", "boxFacilidadeMudancas",
               {"Facilidade de Mudanças", "Flexibilidade do sistema diante de necessidades de mudança."},
               {"Facilidades com consultas e relatórios flexíveis para atender a necessidades simples",
                "Facilidades com consultas e relatórios flexíveis para atender a necessidades médias",
                "Facilidades com consultas e relatórios flexíveis para atender a necessidades complexas",
                "Dados de controles armazenados em tabelas mantidas pelo usuário com efeitos posteriores",
                "Dados de controles armazenados em tabelas mantidas pelo usuário com efeitos imediatos"},
               {1, 2, 3, 1, 2}),
    }};
    return textos;
}

// These are the texts of the three additional statements that choose degree 3, 4 or 5 of Interface
// com o Usuário (2 plus the statement number). Each statement is pre-split into display lines,
// with trailing spaces kept between the pieces.
const std::array<QStringList, 3> &TextosItensAdicionais()
{
    static const std::array<QStringList, 3> textos{
        linhas({"Mais de 5 itens ", "contados, mas não existem ", "requerimentos de ",
                "amigabilidade expressos ", "pelo usuário."}),
        linhas({"Mais de 5 itens contados, ", "existindo requisitos do ", "usuário que impliquem, por ",
                "exemplo, minimização de ", "digitação ou persistência de ", "valores mais utilizados."}),
        linhas({"Mais de 5 itens contados, ", "havendo requisitos do ", "usuário que somente podem ",
                "ser atendidos com a ", "utilização de ferramentas e ", "processos especiais."}),
    };
    return textos;
}

// The member initialisers give all choices at 0, every tick cleared and no additional statement.
AvaliacaoCaracteristicas::AvaliacaoCaracteristicas() = default;

// Dereferences the pointer from listaConst, so the caller must pass one of the four tick-list
// indices. marcar and definirGrau check that first.
std::vector<bool> &AvaliacaoCaracteristicas::lista(int c)
{
    return const_cast<std::vector<bool> &>(*listaConst(c));
}

// Only the four tick-list indices map to a vector. Every other index, including ones outside 0 to
// 13, gives nullptr, which is how callers tell single choices from tick lists.
const std::vector<bool> *AvaliacaoCaracteristicas::listaConst(int c) const
{
    switch (c) {
    case Interface:
        return &m_interface;
    case Processamento:
        return &m_processamento;
    case Operacional:
        return &m_operacional;
    case Mudancas:
        return &m_mudancas;
    default:
        return nullptr;
    }
}

// Gives false for single-choice characteristics and for positions outside the list, instead of
// failing.
bool AvaliacaoCaracteristicas::marcado(int c, int posicao) const
{
    const std::vector<bool> *l = listaConst(c);
    return l && posicao >= 0 && posicao < static_cast<int>(l->size()) && (*l)[posicao];
}

// A single-choice index or a bad position changes nothing. Unticking never touches the other
// statements; only ticking applies the exclusion rule of Facilidade Operacional.
void AvaliacaoCaracteristicas::marcar(int c, int posicao, bool valor)
{
    if (!listaConst(c) || posicao < 0 || posicao >= static_cast<int>(lista(c).size()))
        return;
    std::vector<bool> &l = lista(c);
    l[posicao] = valor;
    if (c == Operacional && valor) {
        if (posicao == 0)
            std::fill(l.begin() + 1, l.end(), false);
        else
            l[0] = false;
    }
    // The check runs after the change, so unticking one of six single-weight items (leaving 5
    // items) drops the additional statement to 0.
    if (c == Interface && !adicionaisVisiveis())
        m_adicional = 0;
}

// Sums the weights of the ticked interface statements. Ticking everything gives 14 + 4 + 6 = 24
// items.
int AvaliacaoCaracteristicas::itensInterface() const
{
    const std::vector<int> &pesos = TextosCaracteristicas()[Interface].pesos;
    int itens = 0;
    for (size_t i = 0; i < m_interface.size(); ++i)
        if (m_interface[i])
            itens += pesos[i];
    return itens;
}

// Single choices return their stored statement, clamped to 0..5. Tick lists derive the degree from
// the ticks alone.
int AvaliacaoCaracteristicas::grau(int c) const
{
    const std::vector<bool> *l = listaConst(c);
    if (!l)
        return std::clamp(m_escolhas[c], 0, 5);
    // Thresholds: 0 items gives 0, 1–3 items give 1, 4–5 items give 2, and 6 or more give 2 plus
    // the additional statement, where 0 counts as 1. Example: 8 items with additional 2 give
    // degree 4.
    if (c == Interface) {
        const int itens = itensInterface();
        if (itens == 0)
            return 0;
        if (itens <= 3)
            return 1;
        if (itens <= 5)
            return 2;
        return 2 + std::max(1, m_adicional);
    }
    // When the first statement of Facilidade Operacional is ticked, the degree is 0 whatever else
    // is ticked.
    if (c == Operacional && (*l)[0])
        return 0;
    // The weighted sum is capped at 5. In Facilidade de Mudanças, ticking positions 2 and 3
    // (weights 2 and 3) gives 5, and ticking all five (sum 9) also gives 5.
    const std::vector<int> &pesos = TextosCaracteristicas()[c].pesos;
    int soma = 0;
    for (size_t i = 0; i < l->size(); ++i)
        if ((*l)[i])
            soma += pesos[i];
    return std::min(soma, 5);
}

// Indices outside 0..13 and degrees outside 0..5 are ignored. A single choice stores the degree
// directly as the statement position.
void AvaliacaoCaracteristicas::definirGrau(int c, int g)
{
    if (c < 0 || c >= 14 || g < 0 || g > 5)
        return;
    std::vector<bool> *l = listaConst(c) ? &lista(c) : nullptr;
    if (!l) {
        m_escolhas[c] = g;
        return;
    }
    // Facilidade Operacional at 0 means "Nenhuma condição especial...".
    if (grau(c) == g && !(c == Interface && g >= 3 && m_adicional != g - 2) &&
        !(c == Operacional && g == 0 && !(*l)[0]))
        return;
    // From here the ticks are rebuilt from scratch, so earlier ticks that did not give degree g
    // are lost.
    std::fill(l->begin(), l->end(), false);
    // The first six interface statements weigh 1 each, so ticking the first n gives n items. For
    // example, g = 4 ticks six items and sets additional 2, and grau then returns 2 + 2 = 4.
    if (c == Interface) {
        // 0 items, 1 item, 4 items, then 6 items with the additional statement.
        const int itens = g == 0 ? 0 : g == 1 ? 1 : g == 2 ? 4 : 6;
        std::fill(l->begin(), l->begin() + itens, true);
        m_adicional = g >= 3 ? g - 2 : 0;
        return;
    }
    if (c == Operacional && g == 0) {
        (*l)[0] = true;
        return;
    }
    // Tries every subset of the list (at most 2^6 = 64) and keeps one whose weights sum exactly to
    // g. It skips any subset with a zero-weight statement, so the exclusive first statement of
    // Facilidade Operacional is never picked here. Among matches it prefers the fewest ticks and,
    // on a tie, the lowest mask. Example: Facilidade de Mudanças at g = 4 has the pairs {0,2},
    // {2,3} and {1,4}; {0,2} wins with mask 5.
    const std::vector<int> &pesos = TextosCaracteristicas()[c].pesos;
    const int n = static_cast<int>(l->size());
    int melhor = -1, menos = n + 1;
    for (int mascara = 0; mascara < (1 << n); ++mascara) {
        int soma = 0, marcas = 0;
        bool valido = true;
        for (int i = 0; i < n; ++i)
            if (mascara & (1 << i)) {
                valido = valido && pesos[i] > 0;
                soma += pesos[i];
                ++marcas;
            }
        if (valido && soma == g && marcas < menos) {
            melhor = mascara;
            menos = marcas;
        }
    }
    // For g = 0 the winner is the empty mask 0, and when nothing matches it stays -1. Either way
    // the list stays as cleared above.
    for (int i = 0; melhor > 0 && i < n; ++i)
        (*l)[i] = (melhor & (1 << i)) != 0;
}

// The sum of the fourteen degrees, each 0..5, so the total is 0 to 70.
int AvaliacaoCaracteristicas::total() const
{
    int t = 0;
    for (int c = 0; c < 14; ++c)
        t += grau(c);
    return t;
}

// Writes one character per statement, '1' for ticked and '0' for not.
std::array<QString, 4> AvaliacaoCaracteristicas::padroes() const
{
    auto padrao = [](const std::vector<bool> &l) {
        QString p;
        for (bool b : l)
            p += b ? QLatin1Char('1') : QLatin1Char('0');
        return p;
    };
    QString interface = padrao(m_interface);
    // The 17th digit is written only from six items on, and a missing additional statement is
    // written as 1. So a stored 17-character pattern always goes with at least six items.
    if (adicionaisVisiveis())
        interface += QString::number(std::max(1, m_adicional));
    // Storing six zeros reads back through deItens as nothing ticked, which still gives degree 0.
    QString operacional = padrao(m_operacional);
    // The exclusive first statement is stored as "0" and the others unticked.
    if (m_operacional[0])
        operacional = QStringLiteral("000000");
    return {interface, padrao(m_processamento), operacional, padrao(m_mudancas)};
}

// Only the single choices take their degree from the row. Tick-list degrees stored in the row are
// ignored and recomputed from the patterns.
AvaliacaoCaracteristicas AvaliacaoCaracteristicas::deItens(const ItensInfluencia &itens)
{
    AvaliacaoCaracteristicas a;
    for (int c = 0; c < 14; ++c)
        if (!a.listaConst(c))
            a.m_escolhas[c] = std::clamp(itens.graus[c], 0, 5);
    // A short pattern leaves the remaining statements unticked. Characters past the list length
    // are not read as ticks; the interface's 17th character is read separately below.
    auto ler = [](std::vector<bool> &l, const QString &padrao) {
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = static_cast<int>(i) < padrao.size() && padrao[static_cast<int>(i)] != QLatin1Char('0');
    };
    ler(a.m_interface, itens.padroes[0]);
    ler(a.m_processamento, itens.padroes[1]);
    ler(a.m_operacional, itens.padroes[2]);
    ler(a.m_mudancas, itens.padroes[3]);
    // A first statement stored ticked still excludes the others.
    if (a.m_operacional[0])
        std::fill(a.m_operacional.begin() + 1, a.m_operacional.end(), false);
    // The additional statement is accepted only as '1', '2' or '3', and only when the ticks read
    // give six or more items. Anything else leaves it at 0.
    const QString &p = itens.padroes[0];
    a.m_adicional = 0;
    if (p.size() >= 17 && a.adicionaisVisiveis()) {
        const QChar ch = p[16];
        if (ch == QLatin1Char('1') || ch == QLatin1Char('2') || ch == QLatin1Char('3'))
            a.m_adicional = ch.digitValue();
    }
    return a;
}

// Not const, because it settles m_adicional before deriving the degrees. That way the interface
// degree saved agrees with the digit written into its pattern.
ItensInfluencia AvaliacaoCaracteristicas::paraItens()
{
    if (adicionaisVisiveis() && m_adicional == 0)
        m_adicional = 1;
    if (!adicionaisVisiveis())
        m_adicional = 0;
    ItensInfluencia itens;
    for (int c = 0; c < 14; ++c)
        itens.graus[c] = grau(c);
    itens.padroes = padroes();
    return itens;
}

// Builds the column list from the vocabulary: the 14 degree columns, then the 4 pattern columns.
// Values are then read by position, so those arrays fix the reading order. Application and project
// are passed as bound parameters.
ItensInfluencia LerItensInfluencia(Banco &banco, const QString &aplicativo, const QString &projeto,
                                   bool *existe)
{
    ItensInfluencia itens;
    QStringList colunas;
    for (const auto &c : Vocabulario::Caracteristicas)
        colunas << QString::fromLatin1(c.coluna);
    for (const auto &m : Vocabulario::PadroesMarcas)
        colunas << QString::fromLatin1(m.coluna);
    QSqlQuery q =
        banco.executar(QStringLiteral("select ") + colunas.join(QStringLiteral(", ")) +
                           QStringLiteral(" from ITEM_INF where CO_APLICATIVO = ? and CO_PROJETO = ?"),
                       {aplicativo, projeto});
    // Only the first matching row is read. Without a row, *existe is set to false when a pointer
    // is given, and a default-constructed ItensInfluencia is returned.
    const bool achou = q.next();
    if (existe)
        *existe = achou;
    if (!achou)
        return itens;
    // A null degree reads as 0 through toInt. Patterns are trimmed, so trailing blanks are dropped
    // before deItens reads them.
    for (int c = 0; c < 14; ++c)
        itens.graus[c] = q.value(c).toInt();
    for (int m = 0; m < 4; ++m)
        itens.padroes[m] = q.value(14 + m).toString().trimmed();
    return itens;
}
