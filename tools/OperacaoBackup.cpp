#include "tools/OperacaoBackup.h"

#include "tools/CaminhoRestauracao.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace {

// Folders of the copies taken for one backup start with this name, so that a
// restore knows the database copy among the stored names.
const QString PrefixoCopias = QStringLiteral("zelmora-copia-");

QString limpo(const QString &caminho) { return QDir::cleanPath(QFileInfo(caminho).absoluteFilePath()); }

QString carimbo() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")); }

// The stored name out of a GetContents line ("name, date, size bytes").
QString nomeDaLinha(const QString &linha)
{
    qsizetype fim = linha.lastIndexOf(QLatin1String(", "));
    if (fim > 0)
        fim = linha.lastIndexOf(QLatin1String(", "), fim - 1);
    return fim > 0 ? linha.left(fim) : linha;
}

QString nomeArquivo(const QString &armazenado)
{
    CaminhoRestauracao::Nome n;
    return CaminhoRestauracao::decompor(armazenado, n) ? n.partes.last() : QString();
}

// Other attachments to the Firebird database than this connection's.
int outrasConexoes(const LocalBanco &banco, QString *erro)
{
    const QString nome = QStringLiteral("zor_verifica_") + QUuid::createUuid().toString(QUuid::Id128);
    int quantidade = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setHostName(banco.host);
        db.setDatabaseName(banco.arquivo);
        db.setUserName(banco.usuario);
        db.setPassword(banco.senha);
        if (!db.open()) {
            *erro = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                                      "CURRENT_CONNECTION and MON$SYSTEM_FLAG = 0")) &&
                q.next())
                quantidade = q.value(0).toInt();
            else
                *erro = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return quantidade;
}

// Missing tables of the schema in a Firebird database, or the reason it could not be opened.
QStringList ausentesFirebird(const LocalBanco &banco, const QString &caminho, QString *erro)
{
    const QString nome = QStringLiteral("zor_estrutura_") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList ausentes;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setHostName(banco.host);
        db.setDatabaseName(caminho);
        db.setUserName(banco.usuario);
        db.setPassword(banco.senha);
        if (db.open())
            ausentes = CopiaBanco::tabelasAusentes(nome);
        else
            *erro = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return ausentes;
}

} // namespace

OperacaoBackup::OperacaoBackup(QObject *parent) : QObject(parent)
{
    connect(&m_motor, &TtxBackup::OnStartBackup, this,
            [this](const QString &, QChar, bool &acao, QStringList &lista) { aoIniciarBackup(lista, acao); },
            Qt::DirectConnection);
    connect(&m_motor, &TtxBackup::OnDisplayMessage, this,
            [this](const QString &msg, TtxBackup::TZOperation, bool &) {
                m_erro = m_erro.isEmpty() ? msg : m_erro + QLatin1Char('\n') + msg;
            },
            Qt::DirectConnection);
}

OperacaoBackup::~OperacaoBackup() = default;

QString OperacaoBackup::ItemFirebird(const LocalBanco &banco)
{
    return banco.firebird && !banco.arquivo.isEmpty() ? banco.designacao() : QString();
}

QStringList OperacaoBackup::ListaPadrao(const QString &pastaDados, const LocalBanco &banco)
{
    QStringList lista;
    if (!ItemFirebird(banco).isEmpty())
        lista << ItemFirebird(banco);
    const QDir pasta(pastaDados.isEmpty() ? QDir::currentPath() : pastaDados);
    const QFileInfoList arquivos = pasta.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : arquivos) {
        const QString maiusculo = f.fileName().toUpper();
        if (maiusculo.contains(QLatin1String("PDOXUSRS.")) || maiusculo.contains(QLatin1String("PARADOX.")))
            continue;
        if (CopiaBanco::ehArquivoAuxiliar(f.fileName()))
            continue;
        lista << QDir::cleanPath(f.absoluteFilePath());
    }
    return lista;
}

void OperacaoBackup::aoIniciarBackup(QStringList &lista, bool &acao)
{
    if (!m_emBackup)
        return;
    QStringList saida;
    QSet<QString> nomesUsados;
    for (const QString &nome : std::as_const(lista)) {
        if (m_cancelado) {
            acao = false;
            return;
        }
        if (CopiaBanco::ehArquivoAuxiliar(nome)) {
            // The companion of a database is never archived: its content is in the copy.
            QString base = nome;
            base.truncate(base.lastIndexOf(QLatin1Char('-')));
            if (QFileInfo(base).isFile() && CopiaBanco::ehSQLite(base))
                continue;
        }
        if (!CopiaBanco::ehSQLite(nome)) {
            saida << nome;
            continue;
        }
        // One subfolder per copy keeps two databases of the same name apart.
        const QString pasta = m_temporaria->filePath(PrefixoCopias + QString::number(nomesUsados.size()));
        nomesUsados.insert(nome);
        QDir().mkpath(pasta);
        const QString copia = QDir(pasta).filePath(QFileInfo(nome).fileName());
        QString erro;
        if (!CopiaBanco::copiarSQLite(nome, copia, &erro)) {
            m_erro = erro;
            acao = false;
            return;
        }
        saida << copia;
    }
    lista = saida;
    if (lista.isEmpty()) {
        m_erro = QStringLiteral("Nenhum arquivo encontrado para o backup.");
        acao = false;
    }
}

bool OperacaoBackup::Backup(const QStringList &lista)
{
    m_erro.clear();
    m_cancelado = false;
    m_temporaria = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zelmora-backup-XXXXXX"));
    if (!m_temporaria->isValid()) {
        m_erro = QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(m_temporaria->errorString());
        return false;
    }
    QStringList itens;
    const QString firebird = ItemFirebird(m_banco);
    for (const QString &item : lista) {
        if (!firebird.isEmpty() && item.compare(firebird, Qt::CaseInsensitive) == 0) {
            const QString pasta = m_temporaria->filePath(PrefixoCopias + QStringLiteral("fb"));
            QDir().mkpath(pasta);
            const QString fbk =
                QDir(pasta).filePath(QFileInfo(m_banco.arquivo).completeBaseName() + QStringLiteral(".fbk"));
            QString erro;
            if (!CopiaBanco::copiarFirebird(m_banco, fbk, &erro)) {
                m_erro = QStringLiteral("Não foi possível copiar o banco de dados %1: %2").arg(firebird, erro);
                return false;
            }
            itens << fbk;
        } else {
            itens << item;
        }
    }
    m_emBackup = true;
    const bool ok = m_motor.Backup(itens);
    m_emBackup = false;
    m_temporaria.reset();
    if (m_cancelado || (!ok && m_erro.isEmpty() && m_motor.ErrorCode() == 0))
        m_cancelado = true;
    if (ok) {
        m_erro.clear();
        // Archives hold the users' password hashes: readable by their owner only.
        QFile::setPermissions(m_motor.FullArchiveName(), QFile::ReadOwner | QFile::WriteOwner);
        for (int v = 2; v <= 999; ++v) {
            const QString volume = TtxBackup::NomeVolume(m_motor.FullArchiveName(), v);
            if (!QFile::exists(volume))
                break;
            QFile::setPermissions(volume, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return ok && !m_cancelado;
}

QStringList OperacaoBackup::NomesArquivados()
{
    QStringList linhas;
    m_erro.clear();
    m_motor.GetContents(linhas);
    QStringList nomes;
    if (m_motor.ErrorCode() != 0)
        return nomes;
    for (const QString &linha : std::as_const(linhas))
        nomes << nomeDaLinha(linha);
    return nomes;
}

bool OperacaoBackup::ehBancoArquivado(const QString &nome) const
{
    if (m_banco.arquivo.isEmpty())
        return false;
    const QString arquivo = nomeArquivo(nome);
    if (m_banco.firebird)
        return arquivo.endsWith(QLatin1String(".fbk"), Qt::CaseInsensitive) &&
               nome.contains(PrefixoCopias);
    return arquivo == QFileInfo(m_banco.arquivo).fileName();
}

bool OperacaoBackup::ContemBanco(const QString &pastaAlternativa)
{
    QSet<QString> pular, doBanco;
    planejar(NomesArquivados(), pastaAlternativa, pular, doBanco);
    return !doBanco.isEmpty();
}

QStringList OperacaoBackup::Destinos(const QString &pastaAlternativa)
{
    CaminhoRestauracao::Modo modo = CaminhoRestauracao::Modo::Original;
    if (m_motor.RestorePath() == TtxBackup::rpRelative)
        modo = CaminhoRestauracao::Modo::Relativo;
    else if (m_motor.RestorePath() == TtxBackup::rpAbsolute)
        modo = CaminhoRestauracao::Modo::Absoluto;
    QSet<QString> pular, doBanco;
    const QStringList nomes = NomesArquivados();
    planejar(nomes, pastaAlternativa, pular, doBanco);
    QStringList destinos;
    for (const QString &nome : nomes) {
        const QString alvo = limpo(CaminhoRestauracao::destino(nome, modo, pastaAlternativa));
        if (!pular.contains(alvo))
            destinos << alvo;
    }
    if (!doBanco.isEmpty())
        destinos.prepend(m_banco.firebird ? m_banco.designacao() : limpo(m_banco.arquivo));
    return destinos;
}

void OperacaoBackup::planejar(const QStringList &nomes, const QString &pastaAlternativa, QSet<QString> &pular,
                              QSet<QString> &doBanco) const
{
    CaminhoRestauracao::Modo modo = CaminhoRestauracao::Modo::Original;
    if (m_motor.RestorePath() == TtxBackup::rpRelative)
        modo = CaminhoRestauracao::Modo::Relativo;
    else if (m_motor.RestorePath() == TtxBackup::rpAbsolute)
        modo = CaminhoRestauracao::Modo::Absoluto;
    const QString vivo = m_banco.firebird || m_banco.arquivo.isEmpty() ? QString() : limpo(m_banco.arquivo);
    for (const QString &nome : nomes) {
        const QString alvo = limpo(CaminhoRestauracao::destino(nome, modo, pastaAlternativa));
        const bool copia = ehBancoArquivado(nome) && modo == CaminhoRestauracao::Modo::Original;
        const bool sobreVivo = !vivo.isEmpty() && alvo == vivo;
        if (copia || sobreVivo) {
            pular.insert(alvo);
            doBanco.insert(nomeArquivo(nome));
            continue;
        }
        // Companions of the live database from older archives: the WAL goes
        // with its database into the check; the shared-memory file never.
        if (!vivo.isEmpty() && CopiaBanco::ehArquivoAuxiliar(alvo) && alvo.startsWith(vivo + QLatin1Char('-'))) {
            pular.insert(alvo);
            if (!alvo.endsWith(QLatin1String("-shm"), Qt::CaseInsensitive))
                doBanco.insert(nomeArquivo(nome));
        }
    }
    // A stray companion without its database replaces nothing.
    if (std::all_of(doBanco.cbegin(), doBanco.cend(), [](const QString &n) { return CopiaBanco::ehArquivoAuxiliar(n); }))
        doBanco.clear();
}

bool OperacaoBackup::Verificar()
{
    m_erro.clear();
    m_cancelado = false;
    QTemporaryDir vazia(QDir::tempPath() + QStringLiteral("/zelmora-verifica-XXXXXX"));
    const TtxBackup::TZRestorePath caminho = m_motor.RestorePath();
    const TtxBackup::TZRestoreOption opcao = m_motor.RestoreOption();
    m_motor.setRestorePath(TtxBackup::rpAbsolute);
    m_motor.setRestoreOption(TtxBackup::roOverride);
    // Every file is expanded into a scratch folder and dropped there: the
    // blocks are read, expanded and checked exactly as a restore does.
    const bool ok = vazia.isValid() && m_motor.Restore(vazia.path());
    m_motor.setRestoreOption(opcao);
    m_motor.setRestorePath(caminho);
    if (!ok && m_erro.isEmpty())
        m_erro = QStringLiteral("O arquivo de backup %1 está danificado.").arg(m_motor.FullArchiveName());
    return ok;
}

void OperacaoBackup::Cancel()
{
    m_cancelado = true;
    m_motor.Cancel();
}

bool OperacaoBackup::Restore(const QString &pastaAlternativa)
{
    m_erro.clear();
    m_cancelado = false;
    m_bancoSubstituido = false;
    m_copiaSeguranca.clear();
    const TtxBackup::TZRestorePath modoUsuario = m_motor.RestorePath();
    const QStringList nomes = NomesArquivados();
    if (m_motor.ErrorCode() != 0)
        return false;

    QSet<QString> pular;
    QSet<QString> doBanco; // file names to extract and check first
    planejar(nomes, pastaAlternativa, pular, doBanco);

    // 1. The database into a temporary folder, checked, then in place.
    if (!doBanco.isEmpty()) {
        QTemporaryDir temporaria(QDir::tempPath() + QStringLiteral("/zelmora-restauracao-XXXXXX"));
        if (!temporaria.isValid()) {
            m_erro = QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(temporaria.errorString());
            return false;
        }
        m_motor.setRestorePath(TtxBackup::rpAbsolute);
        const auto filtro = connect(
            &m_motor, &TtxBackup::OnDecompressFile, this,
            [&doBanco](const QString &alvo, bool &acao) { acao = doBanco.contains(QFileInfo(alvo).fileName()); },
            Qt::DirectConnection);
        const bool ok = m_motor.Restore(temporaria.path());
        disconnect(filtro);
        m_motor.setRestorePath(modoUsuario);
        if (!ok || m_cancelado) {
            if (m_erro.isEmpty())
                m_cancelado = true;
            return false;
        }
        QString extraido;
        for (const QString &n : std::as_const(doBanco))
            if (!CopiaBanco::ehArquivoAuxiliar(n) && QFileInfo::exists(temporaria.filePath(n)))
                extraido = temporaria.filePath(n);
        if (extraido.isEmpty()) {
            m_erro = QStringLiteral("O banco de dados não foi encontrado no arquivo de backup.");
            return false;
        }
        if (!substituirBanco(extraido))
            return false;
        if (m_cancelado)
            return false;
    }

    // 2. Everything else, where the user asked.
    const auto filtro = connect(
        &m_motor, &TtxBackup::OnDecompressFile, this,
        [&pular](const QString &alvo, bool &acao) { acao = !pular.contains(limpo(alvo)); }, Qt::DirectConnection);
    const bool ok = m_motor.Restore(pastaAlternativa);
    disconnect(filtro);
    if (!ok && m_erro.isEmpty())
        m_cancelado = true;
    return ok && !m_cancelado;
}

bool OperacaoBackup::substituirBanco(const QString &extraido)
{
    QString erro;
    const QString pasta = m_pastaSeguranca.isEmpty() ? QFileInfo(m_banco.arquivo).absolutePath() : m_pastaSeguranca;
    if (!QDir().mkpath(pasta)) {
        m_erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta);
        return false;
    }
    const QString base = QFileInfo(m_banco.arquivo).completeBaseName();
    if (!m_banco.firebird) {
        if (!CopiaBanco::verificarSQLite(extraido, &erro)) {
            m_erro = QStringLiteral("O banco de dados do backup não passou na verificação; nada foi alterado.\n") + erro;
            return false;
        }
        if (QFileInfo::exists(m_banco.arquivo)) {
            m_copiaSeguranca = QDir(pasta).filePath(base + QLatin1Char('-') + carimbo() + QStringLiteral(".sqlite"));
            if (!CopiaBanco::copiarSQLite(m_banco.arquivo, m_copiaSeguranca, &erro)) {
                m_erro = QStringLiteral("Não foi possível guardar uma cópia do banco de dados atual; nada foi "
                                        "alterado.\n") + erro;
                m_copiaSeguranca.clear();
                return false;
            }
            QFile::setPermissions(m_copiaSeguranca, QFile::ReadOwner | QFile::WriteOwner);
        } else if (!QFile::copy(extraido, m_banco.arquivo)) {
            m_erro = QStringLiteral("Não foi possível gravar o banco de dados %1.").arg(m_banco.arquivo);
            return false;
        }
        emit antesSubstituirBanco();
        const bool ok = CopiaBanco::substituirSQLite(extraido, m_banco.arquivo, &erro) &&
                        CopiaBanco::verificarSQLite(m_banco.arquivo, &erro);
        emit depoisSubstituirBanco();
        if (!ok) {
            m_erro = erro + QStringLiteral("\nA cópia do banco de dados anterior está em %1.").arg(m_copiaSeguranca);
            return false;
        }
        m_bancoSubstituido = true;
        return true;
    }

    // Firebird: the backup must build a whole database before the live one is touched.
    LocalBanco verificacao = m_banco;
    verificacao.arquivo = m_banco.arquivo + QStringLiteral(".verifica-") + carimbo() + QStringLiteral(".fdb");
    if (!CopiaBanco::criarFirebird(m_banco, extraido, verificacao.arquivo, &erro)) {
        m_erro = QStringLiteral("O banco de dados do backup não pôde ser recriado; nada foi alterado.\n") + erro;
        return false;
    }
    QString erroEstrutura;
    const QStringList ausentes = ausentesFirebird(m_banco, verificacao.arquivo, &erroEstrutura);
    QString ignorado;
    CopiaBanco::apagarFirebird(verificacao, &ignorado);
    if (!erroEstrutura.isEmpty() || !ausentes.isEmpty()) {
        m_erro = QStringLiteral("O banco de dados do backup não tem a estrutura do sistema; nada foi alterado.\n") +
                 (erroEstrutura.isEmpty() ? QStringLiteral("Tabelas ausentes: ") + ausentes.join(QStringLiteral(", "))
                                          : erroEstrutura);
        return false;
    }
    m_copiaSeguranca = QDir(pasta).filePath(base + QLatin1Char('-') + carimbo() + QStringLiteral(".fbk"));
    if (!CopiaBanco::copiarFirebird(m_banco, m_copiaSeguranca, &erro)) {
        m_erro = QStringLiteral("Não foi possível guardar uma cópia do banco de dados atual; nada foi alterado.\n") +
                 erro;
        m_copiaSeguranca.clear();
        return false;
    }
    QFile::setPermissions(m_copiaSeguranca, QFile::ReadOwner | QFile::WriteOwner);
    emit antesSubstituirBanco();
    const int outras = outrasConexoes(m_banco, &erro);
    bool ok = false;
    if (outras != 0) {
        m_erro = outras > 0 ? QStringLiteral("Há outras estações conectadas ao banco de dados (%1). Peça que saiam do "
                                             "sistema e tente novamente; nada foi alterado.")
                                  .arg(outras)
                            : erro;
    } else if (!CopiaBanco::substituirFirebird(m_banco, extraido, &erro)) {
        m_erro = erro + QStringLiteral("\nA cópia do banco de dados anterior está em %1.").arg(m_copiaSeguranca);
    } else {
        ok = true;
    }
    emit depoisSubstituirBanco();
    m_bancoSubstituido = ok;
    return ok;
}
