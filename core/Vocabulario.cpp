/*
 * Defines the tables and lookups declared in the vocabulary header: the fourteen general system
 * characteristics, each paired with its database column and screen caption, and the four
 * tick-pattern columns with their lengths. It also maps the function kinds to their data or
 * transaction class and to their captions. The kind tests and caption functions compare the text
 * exactly against the shared constants, and return false or an empty caption for any other text.
 */
#include "core/Vocabulario.h"

namespace Vocabulario {

// Position in this array is the characteristic's index everywhere. LerItensInfluencia selects and
// reads the degree columns in this order, so index 6 is Interface com o Usuário, 8 Processamento
// Complexo, 11 Facilidade Operacional and 13 Facilidade de Mudanças, matching the class constants.
const std::array<Caracteristica, 14> Caracteristicas{{
    {"COMUNICACAO_DADOS", "Comunicação de Dados"},
    {"FUNCOES_DISTRIBUIDAS", "Funções Distribuídas"},
    {"PERFORMANCE", "Performance"},
    {"UTILIZACAO_EQUIPAMENTO", "Equipamento"},
    {"VOLUME_TRANSACOES", "Volume de Transações"},
    {"ENTRADA_DADOS_ONLINE", "Entrada de Dados On-line"},
    {"INTERFACE_USUARIO", "Interface com o Usuário"},
    {"ATUALIZACOES_ONLINE", "Atualizações On-line"},
    {"PROCESSAMENTO_COMPLEXO", "Processamento Complexo"},
    {"REUSABILIDADE", "Reusabilidade do Código"},
    {"FACILIDADE_IMPLANTACAO", "Facilidade de Implantação"},
    {"FACILIDADE_OPERACIONAL", "Facilidade Operacional"},
    {"MULTIPLOS_LOCAIS", "Múltiplos Locais"},
    {"FACILIDADE_MUDANCAS", "Facilidade de Mudanças"},
}};

// The interface length of 17 is its 16 statements plus one digit for the additional statement. The
// others are one character per statement (5, 6 and 5). The order here is the order the patterns
// are read back in.
const std::array<PadraoMarcas, 4> PadroesMarcas{{
    {"INTERFACE_USUARIO_MP", 17},
    {"PROCESSAMENTO_COMPLEXO_MP", 5},
    {"FACILIDADE_OPERACIONAL_MP", 6},
    {"FACILIDADE_MUDANCAS_MP", 5},
}};

// Comparison is exact and case-sensitive, so "ali" is neither a data nor a transaction function.
bool ehFuncaoDados(const QString &funcao) { return funcao == ALI || funcao == AIE; }

bool ehFuncaoTransacao(const QString &funcao)
{
    return funcao == EE || funcao == EEC || funcao == SE || funcao == CE;
}

QString legendaFuncao(const QString &funcao)
{
    if (funcao == ALI)
        return QStringLiteral("ALI (Arquivo Lógico Interno)");
    if (funcao == AIE)
        return QStringLiteral("AIE (Arquivo de Interface Externa)");
    if (funcao == EE)
        return QStringLiteral("EE (Entrada Externa)");
    if (funcao == EEC)
        return QStringLiteral("EEC (Conversão)");
    if (funcao == SE)
        return QStringLiteral("SE (Saída Externa)");
    if (funcao == CE)
        return QStringLiteral("CE (Consulta Externa)");
    // Any unknown kind gives an empty caption, not the code itself.
    return {};
}

QString legendaPluralFuncao(const QString &funcao)
{
    if (funcao == ALI)
        return QStringLiteral("Arquivos Lógicos Internos");
    if (funcao == AIE)
        return QStringLiteral("Arquivos de Interface Externa");
    if (funcao == EE)
        return QStringLiteral("Entradas Externas");
    if (funcao == EEC)
        return QStringLiteral("Conversão");
    if (funcao == SE)
        return QStringLiteral("Saídas Externas");
    if (funcao == CE)
        return QStringLiteral("Consultas Externas");
    return {};
}

} // namespace Vocabulario
