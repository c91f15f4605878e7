/*
 * Reads and writes a backup profile as INI text: a title, a destination, a compression level from
 * 0 to 3, and the list of files. The title, destination and compression sections each hold one key
 * with the section's own name, while the file entries are the values of the "Arquivos" section.
 * ler accepts UTF-8 and falls back to Windows-1252, always giving IniArquivo UTF-8. gravar builds
 * a new file from the fields alone.
 */
#include "tools/PerfilBackup.h"

#include "platform/IniArquivo.h"
#include "tools/TextoWindows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

const QString PerfilBackup::Extensao = QStringLiteral(".txs");

namespace {
const QString SecaoTitulo = QStringLiteral("Titulo");
const QString SecaoDestino = QStringLiteral("Destino");
const QString SecaoCompressao = QStringLiteral("Compressao");
const QString SecaoArquivos = QStringLiteral("Arquivos");
} // namespace

QString PerfilBackup::nomeArquivo(const QString &nome)
{
    const QString limpo = nome.trimmed();
    if (limpo.isEmpty())
        return limpo;
    // The extension is added only when there is no suffix: "diario" becomes "diario.txs", while
    // "diario.bak" is kept as is and a blank name stays empty.
    return QFileInfo(limpo).suffix().isEmpty() ? limpo + Extensao : limpo;
}

bool PerfilBackup::ler(const QString &arquivo, QString *erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível ler o perfil %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    QByteArray dados = f.readAll();
    // The stateless decoder runs over the whole buffer; any invalid sequence sets hasError, and
    // the bytes are then decoded as Windows-1252 and encoded again as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decodificado = utf8.decode(dados); // the conversion runs the decoder
    Q_UNUSED(decodificado);
    if (utf8.hasError())
        dados = TextoWindows1252::decodificar(dados).toUtf8();
    IniArquivo ini(arquivo);
    if (!ini.carregarTexto(dados)) {
        if (erro)
            *erro = ini.erro();
        return false;
    }
    titulo = ini.ler(SecaoTitulo, SecaoTitulo);
    destino = ini.ler(SecaoDestino, SecaoDestino);
    bool ok = false;
    compressao = ini.ler(SecaoCompressao, SecaoCompressao).trimmed().toInt(&ok);
    // A missing, non-numeric or out-of-range value falls back to 0, so "5" gives 0.
    if (!ok || compressao < 0 || compressao > 3)
        compressao = 0;
    arquivos.clear();
    // Entries follow the order in which chaves returns the keys; only their values are kept.
    for (const QString &chave : ini.chaves(SecaoArquivos))
        arquivos << ini.ler(SecaoArquivos, chave);
    return true;
}

bool PerfilBackup::gravar(const QString &arquivo, QString *erro) const
{
    if (arquivo.trimmed().isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Indique o nome do perfil.");
        return false;
    }
    // Nothing of the old file is read: the new one replaces it whole.
    IniArquivo ini(arquivo);
    ini.escrever(SecaoTitulo, SecaoTitulo, titulo);
    ini.escrever(SecaoDestino, SecaoDestino, destino);
    // qBound clamps the stored level, so 7 is written as 3 and -1 as 0.
    ini.escrever(SecaoCompressao, SecaoCompressao, QString::number(qBound(0, compressao, 3)));
    ini.criarSecao(SecaoArquivos);
    // Keys are the list indexes "0", "1" and so on, in list order.
    for (qsizetype i = 0; i < arquivos.size(); ++i)
        ini.escrever(SecaoArquivos, QString::number(i), arquivos.at(i));
    if (!ini.gravar()) {
        if (erro)
            *erro = ini.erro();
        return false;
    }
    return true;
}
