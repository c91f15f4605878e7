#include "counting/ExportacaoPlanilha.h"

#include "core/Texto.h"
#include "core/Vocabulario.h"
#include "data/Conjunto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

void u16(QByteArray &b, int v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

QString textoValor(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The head of every sheet: title, kind of list and the project.
void cabecalho(Planilha &p, const QString &titulo, const LinhasExportacao &linhas, const Contexto &s)
{
    const bool melhoria = s.CategoriaCorrente == Vocabulario::Melhoria;
    p.celula(1, 1, QStringLiteral("ZOR - Análise de Pontos de Função"));
    p.celula(2, 1, titulo);
    p.celula(4, 1, QStringLiteral("Aplicativo"));
    p.celula(4, 2, QStringLiteral("Projeto"));
    p.celula(4, 3, QStringLiteral("Categoria"));
    if (melhoria)
        p.celula(4, 4, QStringLiteral("Projeto de Desenvolvimento"));
    p.celula(5, 1, s.AplicativoCorrente);
    p.celula(5, 2, s.ProjetoCorrente);
    p.celula(5, 3, s.CategoriaCorrente);
    if (melhoria) {
        // The first baseline row names the development project; a list of
        // functions created in the project only has none, so the
        // application's development project is shown.
        QString desenvolvimento;
        for (int i = 0; i < linhas.quantidade && desenvolvimento.isEmpty(); ++i)
            desenvolvimento = textoValor(linhas.valor(i, QStringLiteral("CO_PROJETO_D"))).trimmed();
        if (desenvolvimento.isEmpty())
            desenvolvimento = s.ProjetoDesenvolvimento;
        p.celula(5, 4, desenvolvimento);
    }
}

// A field as the import reads it; a text that a spreadsheet would take as a
// formula gets an apostrophe in front (the import takes it away).
QByteArray campoCsv(const QString &texto)
{
    QString t = CelulaCsvSegura(texto);
    if (t.contains(QLatin1Char(';')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) ||
        t.contains(QLatin1Char('\r')) || t != t.trimmed())
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return t.toUtf8();
}

} // namespace

QByteArray TextoWindows1252Substituto(const QString &texto, bool *perdeu)
{
    if (perdeu)
        *perdeu = false;
    // 0x80..0x9F of Windows-1252; 0 where the code page has no character.
    static const char16_t faixa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                         0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray b;
    b.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ++i; // one character, one "?"
            b.append('?');
            if (perdeu)
                *perdeu = true;
            continue;
        }
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b.append(static_cast<char>(c));
            continue;
        }
        char byte = '?';
        for (int k = 0; k < 32; ++k)
            if (faixa80[k] == c && c != 0) {
                byte = static_cast<char>(0x80 + k);
                break;
            }
        if (byte == '?' && perdeu)
            *perdeu = true;
        b.append(byte);
    }
    return b;
}

QByteArray Planilha::biff(qint64 *alterados) const
{
    if (alterados)
        *alterados = 0;
    QByteArray b;
    b.reserve(static_cast<qsizetype>(m_celulas.size()) * 24 + 16);
    u16(b, 0x0809);
    u16(b, 8);
    u16(b, 0);
    u16(b, 0x0010);
    u16(b, 0);
    u16(b, 0);
    for (const Celula &c : m_celulas) {
        bool perdeu = false;
        QByteArray t = TextoWindows1252Substituto(c.texto, &perdeu);
        // The record's length is 16 bits: a longer text is cut to fit.
        if (t.size() > 0xFFFF - 8) {
            t.truncate(0xFFFF - 8);
            perdeu = true;
        }
        if (perdeu && alterados)
            ++*alterados;
        u16(b, 0x0204);
        u16(b, static_cast<int>(t.size()) + 8);
        u16(b, c.linha);
        u16(b, c.coluna);
        u16(b, 0);
        u16(b, static_cast<int>(t.size()));
        b.append(t);
    }
    u16(b, 0x000A);
    u16(b, 0);
    return b;
}

LinhasExportacao LinhasDoConjunto(Conjunto &c)
{
    c.buscarTudo();
    LinhasExportacao l;
    l.quantidade = c.quantidadeBuscada();
    l.valor = [&c](int linha, const QString &campo) { return c.valor(linha, c.indiceCampo(campo)); };
    return l;
}

Planilha PlanilhaFuncoes(const LinhasExportacao &linhas, const QString &tipo, const Contexto &s)
{
    const bool dados = tipo == QLatin1String("DADOS");
    const bool melhoria = s.CategoriaCorrente == Vocabulario::Melhoria;
    Planilha p;
    p.reservar(static_cast<size_t>(linhas.quantidade) * 7 + 24);
    cabecalho(p,
              dados ? QStringLiteral("Funções do Tipo Dados") : QStringLiteral("Funções do Tipo Transação"),
              linhas, s);
    QStringList titulos{QStringLiteral("Função"),
                        QStringLiteral("Descrição"),
                        dados ? QStringLiteral("Registros Lógicos") : QStringLiteral("Arquivos Lógicos"),
                        QStringLiteral("Itens de Dados"),
                        QStringLiteral("Complexidade"),
                        QStringLiteral("Pontos de Função")};
    if (melhoria)
        titulos << QStringLiteral("Melhoria");
    QStringList campos{QStringLiteral("FUNCAO"),
                       QStringLiteral("DESCRICAO"),
                       dados ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS"),
                       QStringLiteral("ITENS_DADOS"),
                       QStringLiteral("COMPLEXIDADE"),
                       QStringLiteral("PONTOS_FUNCAO")};
    if (melhoria)
        campos << QStringLiteral("MELHORIA");
    for (int c = 0; c < titulos.size(); ++c)
        p.celula(7, c + 1, titulos[c]);
    for (int i = 0; i < linhas.quantidade; ++i)
        for (int c = 0; c < campos.size(); ++c)
            p.celula(8 + i, c + 1, textoValor(linhas.valor(i, campos[c])));
    return p;
}

namespace
{

QStringList camposProcessos(bool desenvolvimento)
{
    if (desenvolvimento)
        return {QStringLiteral("FUNCAO_T"), QStringLiteral("DESCRICAO_T"), QStringLiteral("FUNCAO_D"),
                QStringLiteral("DESCRICAO_D"), QStringLiteral("OPERACAO")};
    return {QStringLiteral("FUNCAO_T"), QStringLiteral("DESCRICAO_T"), QStringLiteral("MELHORIA_T"),
            QStringLiteral("FUNCAO_D"), QStringLiteral("DESCRICAO_D"), QStringLiteral("MELHORIA_D"),
            QStringLiteral("OPERACAO")};
}

} // namespace

Planilha PlanilhaProcessos(const LinhasExportacao &linhas, const Contexto &s)
{
    const bool desenvolvimento = s.CategoriaCorrente == Vocabulario::Desenvolvimento;
    Planilha p;
    p.reservar(static_cast<size_t>(linhas.quantidade) * 7 + 24);
    cabecalho(p, QStringLiteral("Estrutura de Processos"), linhas, s);
    const QStringList titulos =
        desenvolvimento ? QStringList{QStringLiteral("Função Transação"), QStringLiteral("Descrição"),
                                      QStringLiteral("Função Dados"), QStringLiteral("Descrição"),
                                      QStringLiteral("Operação")}
                        : QStringList{QStringLiteral("Função Transação"), QStringLiteral("Descrição"),
                                      QStringLiteral("Melhoria"),         QStringLiteral("Função Dados"),
                                      QStringLiteral("Descrição"),        QStringLiteral("Melhoria"),
                                      QStringLiteral("Operação")};
    const QStringList campos = camposProcessos(desenvolvimento);
    for (int c = 0; c < titulos.size(); ++c)
        p.celula(7, c + 1, titulos[c]);
    for (int i = 0; i < linhas.quantidade; ++i)
        for (int c = 0; c < campos.size(); ++c)
            p.celula(8 + i, c + 1, textoValor(linhas.valor(i, campos[c])));
    return p;
}

QByteArray CsvFuncoes(const LinhasExportacao &linhas, const QString &tipo)
{
    const QString contagem =
        tipo == QLatin1String("DADOS") ? QStringLiteral("REG_LOGICOS") : QStringLiteral("ARQ_LOGICOS");
    QByteArray b("FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2\n");
    for (int i = 0; i < linhas.quantidade; ++i) {
        b += campoCsv(textoValor(linhas.valor(i, QStringLiteral("FUNCAO"))));
        b += ';';
        b += campoCsv(textoValor(linhas.valor(i, QStringLiteral("DESCRICAO"))));
        b += ';';
        b += textoValor(linhas.valor(i, contagem)).toUtf8();
        b += ';';
        b += textoValor(linhas.valor(i, QStringLiteral("ITENS_DADOS"))).toUtf8();
        b += '\n';
    }
    return b;
}

QByteArray CsvProcessos(const LinhasExportacao &linhas, const Contexto &s)
{
    const QStringList campos = camposProcessos(s.CategoriaCorrente == Vocabulario::Desenvolvimento);
    QByteArray b = campos.join(QLatin1Char(';')).toUtf8() + '\n';
    for (int i = 0; i < linhas.quantidade; ++i) {
        for (int c = 0; c < campos.size(); ++c) {
            if (c)
                b += ';';
            b += campoCsv(textoValor(linhas.valor(i, campos[c])));
        }
        b += '\n';
    }
    return b;
}

FormatoPlanilha FormatoDoArquivo(const QString &arquivo)
{
    if (arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return FormatoPlanilha::Xlsx;
    if (arquivo.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return FormatoPlanilha::Csv;
    return FormatoPlanilha::Xls;
}

bool GravarArquivoPlanilha(const QString &arquivo, const QByteArray &conteudo, QString *erro)
{
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}

bool GravarPlanilhaXlsx(const QString &arquivo, const Planilha &planilha, QString *erro)
{
    const QFileInfo info(arquivo);
    if (!info.dir().exists()) {
        if (erro)
            *erro =
                QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    // A name in the same folder, so that the rename replaces the file at once.
    QTemporaryFile reserva(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!reserva.open()) {
        if (erro)
            *erro = reserva.errorString();
        return false;
    }
    const QString temporario = reserva.fileName();
    reserva.close();

    const QByteArray nomeTemporario = QFile::encodeName(temporario);
    lxw_workbook *livro = workbook_new(nomeTemporario.constData());
    lxw_worksheet *folha = livro ? workbook_add_worksheet(livro, nullptr) : nullptr;
    bool ok = folha != nullptr;
    for (const Planilha::Celula &c : planilha.celulas()) {
        if (!ok)
            break;
        const QByteArray t = c.texto.toUtf8();
        ok = worksheet_write_string(folha, static_cast<lxw_row_t>(c.linha), static_cast<lxw_col_t>(c.coluna),
                                    t.constData(), nullptr) == LXW_NO_ERROR;
    }
    const lxw_error fechado = livro ? workbook_close(livro) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (!ok || fechado != LXW_NO_ERROR) {
        if (erro)
            *erro = QString::fromUtf8(
                lxw_strerror(fechado != LXW_NO_ERROR ? fechado : LXW_ERROR_MEMORY_MALLOC_FAILED));
        QFile::remove(temporario);
        return false;
    }
    if (std::rename(nomeTemporario.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) !=
        0) {
        if (erro)
            *erro = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporario);
        return false;
    }
    reserva.setAutoRemove(false);
    return true;
}

QString AvisoXls(qint64 alterados)
{
    if (alterados == 0)
        return {};
    return QStringLiteral("%1 %2 caracteres que o formato .xls não guarda (gravados como \"?\"). "
                          "Salve como \".xlsx\" para mantê-los.")
        .arg(alterados)
        .arg(alterados == 1 ? QStringLiteral("texto perdeu") : QStringLiteral("textos perderam"));
}

bool GravarPlanilha(const QString &arquivo, const Planilha &planilha, const QByteArray &csv, QString *erro,
                    QString *aviso)
{
    if (aviso)
        aviso->clear();
    switch (FormatoDoArquivo(arquivo)) {
    case FormatoPlanilha::Xlsx:
        return GravarPlanilhaXlsx(arquivo, planilha, erro);
    case FormatoPlanilha::Csv:
        if (!csv.isNull())
            return GravarArquivoPlanilha(arquivo, csv, erro);
        break;
    case FormatoPlanilha::Xls:
        break;
    }
    qint64 alterados = 0;
    const QByteArray biff = planilha.biff(&alterados);
    if (!GravarArquivoPlanilha(arquivo, biff, erro))
        return false;
    if (aviso)
        *aviso = AvisoXls(alterados);
    return true;
}
