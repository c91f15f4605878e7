/*
 * Wraps a CSimpleIniA kept behind the Dados pointer; text goes in and out as UTF-8 bytes. carregar
 * reads the file and hands the bytes to carregarTexto, which checks them before parsing; gravar
 * serializes through texto into a QSaveFile. Each load starts by clearing, so a failed load leaves
 * an empty set, and m_erro holds the reason for the last failed load or save, cleared at the start
 * of each one.
 */
#include "platform/IniArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

// Values are kept as UTF-8 bytes; no wide-character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

struct IniArquivo::Dados {
    CSimpleIniA ini{true /*UTF-8*/, false /*single key*/, false /*multi line*/};
};

namespace {
QByteArray u8(const QString &s) { return s.toUtf8(); }
QString qs(const char *s) { return s ? QString::fromUtf8(s) : QString(); }
} // namespace

IniArquivo::IniArquivo(QString caminho) : d(std::make_unique<Dados>()), m_caminho(std::move(caminho))
{
    // Values are written as key=value, with no spaces around the equals sign.
    d->ini.SetSpaces(false);
}

IniArquivo::~IniArquivo() = default;

void IniArquivo::limpar() { d->ini.Reset(); }

bool IniArquivo::carregar()
{
    limpar();
    m_erro.clear();
    QFile f(m_caminho);
    // A missing file counts as an empty one, and the load succeeds.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_erro = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(m_caminho, f.errorString());
        return false;
    }
    return carregarTexto(f.readAll());
}

bool IniArquivo::carregarTexto(const QByteArray &conteudo)
{
    limpar();
    m_erro.clear();
    QByteArray dados = conteudo;
    // The byte order mark is removed before decoding, so it does not end up in the first section
    // or key.
    if (dados.startsWith("\xEF\xBB\xBF"))
        dados.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: only the conversion to QString runs the decoder and sets hasError().
    const QString decodificado = utf8.decode(dados);
    // A NUL byte is refused even inside valid UTF-8; an empty path makes the message speak of the
    // configuration file in general.
    if (dados.contains('\0') || utf8.hasError()) {
        m_erro = QStringLiteral("O arquivo %1 está danificado e foi ignorado.")
                     .arg(m_caminho.isEmpty() ? QStringLiteral("de configuração") : m_caminho);
        return false;
    }
    // A negative result is a parse error; resetting leaves nothing half loaded.
    if (d->ini.LoadData(dados.constData(), size_t(dados.size())) < 0) {
        limpar();
        m_erro = QStringLiteral("O arquivo %1 não pôde ser interpretado e foi ignorado.").arg(m_caminho);
        return false;
    }
    return true;
}

QByteArray IniArquivo::texto() const
{
    std::string s;
    // False: no byte order mark is written.
    d->ini.Save(s, false);
    return QByteArray::fromStdString(s);
}

bool IniArquivo::gravar()
{
    m_erro.clear();
    const QFileInfo fi(m_caminho);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(fi.absolutePath())) {
        m_erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(fi.absolutePath());
        return false;
    }
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly)) {
        m_erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_caminho, f.errorString());
        return false;
    }
    const QByteArray dados = texto();
    // On a short write or a failed commit, the old file is left as it was.
    if (f.write(dados) != dados.size() || !f.commit()) {
        m_erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_caminho, f.errorString());
        return false;
    }
    return true;
}

QString IniArquivo::ler(const QString &secao, const QString &chave, const QString &padrao) const
{
    // Asking with a null default tells a missing key apart from an empty value: "a=" reads as an
    // empty string, not as padrao.
    const char *v = d->ini.GetValue(u8(secao).constData(), u8(chave).constData(), nullptr);
    return v ? qs(v) : padrao;
}

bool IniArquivo::existe(const QString &secao, const QString &chave) const
{
    return d->ini.GetValue(u8(secao).constData(), u8(chave).constData(), nullptr) != nullptr;
}

void IniArquivo::escrever(const QString &secao, const QString &chave, const QString &valor)
{
    // A line break inside a value would start a new key in the file.
    QString limpo = valor;
    // "\r\n" is replaced first so a Windows line break becomes one space, not two: "a\r\nb"
    // becomes "a b".
    limpo.replace(QLatin1String("\r\n"), QLatin1String(" "));
    limpo.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    d->ini.SetValue(u8(secao).constData(), u8(chave).constData(), u8(limpo).constData());
}

bool IniArquivo::apagarChave(const QString &secao, const QString &chave, bool manterSecao)
{
    return d->ini.Delete(u8(secao).constData(), u8(chave).constData(), !manterSecao);
}

// A null key adds the section alone.
void IniArquivo::criarSecao(const QString &secao) { d->ini.SetValue(u8(secao).constData(), nullptr, nullptr); }

bool IniArquivo::apagarSecao(const QString &secao) { return d->ini.Delete(u8(secao).constData(), nullptr); }

QStringList IniArquivo::secoes() const
{
    CSimpleIniA::TNamesDepend nomes;
    d->ini.GetAllSections(nomes);
    // Sorting by load order gives the sections in the order they appear in the file.
    nomes.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList r;
    for (const auto &n : nomes)
        r << qs(n.pItem);
    return r;
}

QStringList IniArquivo::chaves(const QString &secao) const
{
    CSimpleIniA::TNamesDepend nomes;
    d->ini.GetAllKeys(u8(secao).constData(), nomes);
    // Keys come back in file order as well.
    nomes.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList r;
    for (const auto &n : nomes)
        r << qs(n.pItem);
    return r;
}
