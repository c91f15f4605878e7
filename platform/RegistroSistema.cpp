/*
 * Implements the registry on top of IniArquivo, using the RegistroFormato rules. m_ini is a
 * snapshot of the store, and every read is served from it. Each change goes through alterar: it
 * locks the file, reloads it into a fresh IniArquivo, applies the change and writes it, then
 * refreshes m_ini from the text written. Value operations need a key opened first with abrirChave.
 * The file's spelling of that key is looked up again against m_ini at each use. Errors go to
 * m_erro and damage warnings to m_aviso.
 */
#include "platform/RegistroSistema.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace F = RegistroFormato;

namespace
{

// QString::toStdString yields UTF-8, the encoding RegistroFormato checks and folds.
std::string u8(const QString &s)
{
    return s.toStdString();
}
QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

std::vector<std::string> nomes(const QStringList &lista)
{
    std::vector<std::string> r;
    r.reserve(size_t(lista.size()));
    for (const auto &s : lista)
        r.push_back(u8(s));
    return r;
}

// The section that holds the key's values: the one the file already has, else
// the key named with the spelling of the sections below it, else as given.
QString secaoDaChave(const IniArquivo &ini, const std::string &chave)
{
    // An exact match under case folding comes first. Otherwise the first section below the key
    // supplies the spelling of its prefix: with "software\Tarvex\X" in the file, "Software\tarvex"
    // resolves to "software\Tarvex".
    const auto secoes = nomes(ini.secoes());
    if (const int i = F::localizar(secoes, chave); i >= 0)
        return qs(secoes[size_t(i)]);
    for (const auto &s : secoes)
        if (F::dentroDe(s, chave))
            return qs(s.substr(0, chave.size()));
    return qs(chave);
}

// The value name as the key keeps it; empty when the key has no such value.
QString valorDaChave(const IniArquivo &ini, const QString &secao, const QString &nome)
{
    const QStringList chaves = ini.chaves(secao);
    const int i = F::localizar(nomes(chaves), u8(nome));
    // Returning the file's spelling makes later writes hit the existing entry instead of adding a
    // duplicate with other case.
    return i >= 0 ? chaves[i] : QString();
}

} // namespace

RegistroSistema::RegistroSistema(Raiz raiz) : RegistroSistema(arquivoDaRaiz(raiz)) {}

RegistroSistema::RegistroSistema(QString arquivo) : m_arquivo(std::move(arquivo)), m_ini(m_arquivo) {}

QString RegistroSistema::arquivoDaRaiz(Raiz raiz)
{
    return qs(F::arquivoDaRaiz(raiz));
}

bool RegistroSistema::carregar(IniArquivo &ini, bool &danificado)
{
    danificado = false;
    ini.limpar();
    QFile f(m_arquivo);
    // A missing file is an empty store, neither damage nor an error.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_erro = QStringLiteral("Não foi possível ler o registro %1: %2").arg(m_arquivo, f.errorString());
        return false;
    }
    const QByteArray conteudo = f.readAll();
    const auto diagnostico = F::diagnosticar(std::string_view(conteudo.constData(), size_t(conteudo.size())));
    // Unreadable content, or content IniArquivo cannot parse, is dropped entirely. The danificado
    // flag tells alterar to keep a copy before overwriting.
    if (diagnostico == F::Diagnostico::Ilegivel || !ini.carregarTexto(conteudo)) {
        ini.limpar();
        danificado = true;
        m_aviso = QStringLiteral("O registro %1 está danificado e foi lido como vazio; uma cópia dele será "
                                 "guardada antes da próxima gravação.")
                      .arg(m_arquivo);
    } else if (diagnostico == F::Diagnostico::LinhasInvalidas) {
        // With only bad lines, whatever carregarTexto loaded stays in ini.
        danificado = true;
        m_aviso =
            QStringLiteral("O registro %1 tem linhas ilegíveis, que foram ignoradas; uma cópia dele será "
                           "guardada antes da próxima gravação.")
                .arg(m_arquivo);
    }
    if (danificado)
        qWarning().noquote() << m_aviso;
    return true;
}

bool RegistroSistema::alterar(const std::function<bool(IniArquivo &)> &mudanca)
{
    m_erro.clear();
    // The folder must exist first because the lock file sits next to the store.
    const QString pasta = QFileInfo(m_arquivo).absolutePath();
    if (!QDir().mkpath(pasta)) {
        m_erro = QStringLiteral("Não foi possível criar a pasta do registro %1.").arg(pasta);
        return false;
    }
    std::string erro;
    const int trava = F::travar(u8(m_arquivo), erro);
    if (trava < 0) {
        m_erro = qs(erro);
        return false;
    }
    // The change is applied to a fresh reading taken under the lock, never to m_ini, so writes by
    // other instances since the last read are kept.
    IniArquivo ini(m_arquivo);
    bool danificado = false;
    bool ok = carregar(ini, danificado);
    // A change that returns false writes nothing, yet ok stays true and the call reports success.
    // Callers use this for "already there" and "nothing to delete".
    if (ok && mudanca(ini)) {
        std::string copia;
        // The damaged file is moved aside only when a write is about to replace it.
        if (danificado && !F::guardarDanificado(u8(m_arquivo), copia, erro)) {
            m_erro = qs(erro);
            ok = false;
        } else if (!ini.gravar()) {
            m_erro = ini.erro();
            ok = false;
            // Nothing was written: the damaged file goes back where it was.
            if (!copia.empty())
                QFile::rename(qs(copia), m_arquivo);
        } else if (!copia.empty()) {
            m_aviso = QStringLiteral("O registro danificado foi guardado como %1.").arg(qs(copia));
            qWarning().noquote() << m_aviso;
        }
    }
    // The lock is released whether or not the change succeeded. m_ini is then refreshed from the
    // text just written, without rereading the file.
    F::liberar(trava);
    if (ok)
        m_ini.carregarTexto(ini.texto());
    return ok;
}

bool RegistroSistema::abrirChave(const QString &chave, bool criar)
{
    // Any open key is closed first, so a failed open leaves none open.
    fecharChave();
    m_erro.clear();
    std::string n;
    if (!F::normalizarChave(u8(chave), n)) {
        m_erro = QStringLiteral("Nome de chave do registro inválido: \"%1\".").arg(chave);
        return false;
    }
    if (criar) {
        // If the key already exists the change returns false and nothing is written. The open
        // still succeeds, and m_ini holds the fresh reading.
        const bool ok = alterar([&n](IniArquivo &ini) {
            if (F::chaveExiste(nomes(ini.secoes()), n))
                return false;
            ini.criarSecao(qs(n));
            return true;
        });
        if (!ok)
            return false;
    } else {
        bool danificado = false;
        // Without criar the snapshot itself is reloaded. A missing key returns false with m_erro
        // empty.
        if (!carregar(m_ini, danificado) || !F::chaveExiste(nomes(m_ini.secoes()), n))
            return false;
    }
    // m_chave keeps the file's spelling at open time. secaoAberta resolves it again on each use.
    m_chave = secaoDaChave(m_ini, n);
    m_aberta = true;
    return true;
}

void RegistroSistema::fecharChave()
{
    m_aberta = false;
    m_chave.clear();
}

QString RegistroSistema::chaveAtual() const
{
    // The spelling comes from the snapshot, as in "\software\Tarvex".
    return m_aberta ? QLatin1Char('\\') + secaoAberta() : QString();
}

QString RegistroSistema::secaoAberta() const
{
    return secaoDaChave(m_ini, u8(m_chave));
}

QString RegistroSistema::nomeGuardado(const QString &nome) const
{
    return valorDaChave(m_ini, secaoAberta(), nome);
}

bool RegistroSistema::exigirChave()
{
    // The previous error is cleared, so every value operation starts with an empty erro().
    m_erro.clear();
    if (!m_aberta)
        m_erro = QStringLiteral("Nenhuma chave do registro está aberta.");
    return m_aberta;
}

bool RegistroSistema::chaveExiste(const QString &chave)
{
    m_erro.clear();
    std::string n;
    // An invalid key name counts as absent, and no error is set.
    if (!F::normalizarChave(u8(chave), n))
        return false;
    // A separate IniArquivo keeps this check from replacing the m_ini snapshot that reads use.
    IniArquivo ini(m_arquivo);
    bool danificado = false;
    return carregar(ini, danificado) && F::chaveExiste(nomes(ini.secoes()), n);
}

bool RegistroSistema::apagarChave(const QString &chave)
{
    m_erro.clear();
    std::string n;
    if (!F::normalizarChave(u8(chave), n)) {
        m_erro = QStringLiteral("Nome de chave do registro inválido: \"%1\".").arg(chave);
        return false;
    }
    if (n.empty()) {
        m_erro = QStringLiteral("A raiz do registro não pode ser apagada.");
        return false;
    }
    const bool ok = alterar([&n](IniArquivo &ini) {
        // The spelling is taken before deleting, so the parent recreated below keeps the file's
        // case.
        const QString grafia = secaoDaChave(ini, n);
        bool mudou = false;
        // Every section at or below the key is removed: deleting "A\B" removes "A\B" and "a\b\C"
        // but not "A\BC".
        for (const QString &s : ini.secoes()) {
            if (F::dentroDe(u8(s), n)) {
                ini.apagarSecao(s);
                mudou = true;
            }
        }
        // The key above stays, as it would on Windows, even when it only
        // existed because of the deleted one.
        const std::string pai = F::chavePai(u8(grafia));
        // Example: with only "A\B\C" in the file, deleting "A\B" leaves nothing under "A", so a
        // "[A]" section is created.
        if (mudou && !pai.empty() && !F::chaveExiste(nomes(ini.secoes()), pai))
            ini.criarSecao(qs(pai));
        // A missing key changes nothing, so nothing is written and the call succeeds.
        return mudou;
    });
    // The open key is closed when it was the deleted key or lay below it.
    if (ok && m_aberta && F::dentroDe(u8(m_chave), n))
        fecharChave();
    return ok;
}

QString RegistroSistema::lerTexto(const QString &nome, bool *ok)
{
    if (ok)
        *ok = false;
    if (!exigirChave())
        return {};
    const QString guardado = nomeGuardado(nome);
    // An empty stored name means the value is absent.
    if (guardado.isEmpty()) {
        if (ok)
            *ok = true;
        return {};
    }
    const std::string dados = u8(m_ini.ler(secaoAberta(), guardado));
    // Typed data is not decoded. It is reported as an error with ok left false.
    if (F::tipoDosDados(dados) == F::Tipo::NaoTexto) {
        m_erro = QStringLiteral("O valor \"%1\" da chave \"%2\" do registro não é um texto.")
                     .arg(guardado, chaveAtual());
        return {};
    }
    if (ok)
        *ok = true;
    return qs(F::decodificarTexto(dados));
}

RegistroSistema::TipoValor RegistroSistema::tipoValor(const QString &nome) const
{
    if (!m_aberta)
        return TipoValor::Ausente;
    const QString guardado = nomeGuardado(nome);
    if (guardado.isEmpty())
        return TipoValor::Ausente;
    // Reads only the snapshot and never reloads the file.
    return F::tipoDosDados(u8(m_ini.ler(secaoAberta(), guardado))) == F::Tipo::Texto ? TipoValor::Texto
                                                                                     : TipoValor::NaoTexto;
}

bool RegistroSistema::escreverTexto(const QString &nome, const QString &valor)
{
    if (!exigirChave())
        return false;
    // The name is checked and the text encoded before locking, so an invalid name never touches
    // the file.
    if (!F::nomeValorValido(u8(nome))) {
        m_erro = QStringLiteral("Nome de valor do registro inválido: \"%1\".").arg(nome);
        return false;
    }
    const std::string chave = u8(m_chave);
    const QString dados = qs(F::codificarTexto(u8(valor)));
    return alterar([&](IniArquivo &ini) {
        // Section and value spellings are looked up again in the fresh reading, since another
        // writer may have created them with other case. A new value takes the name as given.
        const QString secao = secaoDaChave(ini, chave);
        const QString guardado = valorDaChave(ini, secao, nome);
        ini.escrever(secao, guardado.isEmpty() ? nome : guardado, dados);
        return true;
    });
}

bool RegistroSistema::apagarValor(const QString &nome)
{
    if (!exigirChave())
        return false;
    const std::string chave = u8(m_chave);
    return alterar([&](IniArquivo &ini) {
        const QString secao = secaoDaChave(ini, chave);
        const QString guardado = valorDaChave(ini, secao, nome);
        // Returning false for an absent value means no write, and alterar reports success.
        if (guardado.isEmpty())
            return false;
        ini.apagarChave(secao, guardado, true);
        return true;
    });
}

bool RegistroSistema::alterarValores(const QStringList &apagar, const QList<QPair<QString, QString>> &escrever)
{
    if (!exigirChave())
        return false;
    // All names are checked before the lock, so one bad name stops every change.
    for (const auto &par : escrever) {
        if (!F::nomeValorValido(u8(par.first))) {
            m_erro = QStringLiteral("Nome de valor do registro inválido: \"%1\".").arg(par.first);
            return false;
        }
    }
    const std::string chave = u8(m_chave);
    return alterar([&](IniArquivo &ini) {
        const QString secao = secaoDaChave(ini, chave);
        // Deletions run before writes, so a name in both lists ends up written with its new text.
        // Names to delete are not validated, and an invalid one simply matches nothing.
        for (const QString &nome : apagar) {
            const QString guardado = valorDaChave(ini, secao, nome);
            if (!guardado.isEmpty())
                ini.apagarChave(secao, guardado, true);
        }
        for (const auto &[nome, valor] : escrever) {
            const QString guardado = valorDaChave(ini, secao, nome);
            ini.escrever(secao, guardado.isEmpty() ? nome : guardado, qs(F::codificarTexto(u8(valor))));
        }
        return true;
    });
}

QStringList RegistroSistema::subchaves() const
{
    QStringList r;
    // Subkeys come from the snapshot, in file order and with the file's spelling.
    if (m_aberta)
        for (const auto &s : F::subchaves(nomes(m_ini.secoes()), u8(m_chave)))
            r << qs(s);
    return r;
}

QStringList RegistroSistema::valores() const
{
    // Value names are returned as stored, typed values included.
    return m_aberta ? m_ini.chaves(secaoAberta()) : QStringList();
}
