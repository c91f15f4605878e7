/*
 * Provides the backup, verify, restore and contents commands. Each one drives a TtxBackup engine,
 * mostly through OperacaoBackup, and writes directly to stdout and stderr. Every command parses
 * its own options, reports a usage problem with status 2, points the engine at the archive and
 * connects its signals for progress and missing volumes. It then runs the operation and prints a
 * summary with status 0, or the error with status 1. Progress is one stderr line redrawn after a
 * carriage return, drawn only on a terminal and erased before other messages.
 */
#include "cli/ComandosManutencao.h"

#include "core/Contexto.h"
#include "core/LeituraNumero.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"
#include "tools/MensagensBackup.h"
#include "tools/OperacaoBackup.h"
#include "tools/TtxBackup.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

const char Uso[] =
    "Uso:\n"
    "  zelmora-cli [--home PASTA] backup --database ARQUIVO [--level 0..3]\n"
    "  zelmora-cli [--home PASTA] backup ARQUIVO ARQUIVO_OU_MASCARA... [--level 0..3] [--append]"
    " [--volume-size BYTES]\n"
    "  zelmora-cli [--home PASTA] verify ARQUIVO\n"
    "  zelmora-cli [--home PASTA] restore ARQUIVO [--original|--relative PASTA|--absolute PASTA]"
    " [--update]\n"
    "  zelmora-cli [--home PASTA] contents ARQUIVO\n"
    "Níveis: 0 Nenhum, 1 Rápido (padrão), 2 Padrão, 3 Máximo.\n";

// UTF-8 bytes are written and flushed at once, so progress lines and messages keep their order
// across both streams.
void escrever(FILE *saida, const QString &texto)
{
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), saida);
    std::fflush(saida);
}

// Prints the reason first, then the full usage text, and returns the usage status.
int erroUso(const QString &motivo)
{
    escrever(stderr, motivo + QLatin1Char('\n') + QString::fromUtf8(Uso));
    return 2;
}

// The engine takes folder and file name separately; a relative path is made absolute against the
// working directory.
void definirArquivo(TtxBackup &motor, const QString &arquivo)
{
    const QFileInfo info(arquivo);
    motor.setArchivePath(info.absolutePath());
    motor.setArchiveName(info.fileName());
}

// The program's database as the settings describe it (nothing is opened).
bool bancoDaConfiguracao(LocalBanco &banco, QString &erro)
{
    Configuracao configuracao;
    Contexto contexto;
    TfDMZor dm(configuracao, contexto);
    // Only the settings are read; on failure their message goes to erro and banco is left as it
    // was.
    if (!dm.configurar()) {
        erro = dm.erro();
        return false;
    }
    banco = LocalBanco::de(dm.parametros());
    return true;
}

// isatty returns 0 when the descriptor is not a terminal, so the result is false.
bool ehTerminal(FILE *f)
{
    return isatty(fileno(f)) == 1;
}

// Does nothing unless stderr is a terminal, so redirected error output gets no progress lines.
// visivel is captured by reference, tells the caller that a line must be erased, and must outlive
// the engine's run.
void mostrarProgresso(TtxBackup &motor, bool &visivel)
{
    if (!ehTerminal(stderr))
        return;
    QObject::connect(&motor, &TtxBackup::OnFileProgress,
                     [&visivel](const QString &arquivo, quint16 percentual, TtxBackup::TZOperation, bool &) {
                         QString nome = QFileInfo(arquivo).fileName();
                         // A long name keeps its last 57 characters behind "...", 60 characters in
                         // all.
                         if (nome.size() > 60)
                             nome = QStringLiteral("...") + nome.right(57);
                         // Returns to the start of the line and erases it, then prints the
                         // percentage in 3 columns, as in "  7% nome".
                         escrever(stderr, QStringLiteral("\r\x1b[K%1% %2").arg(percentual, 3).arg(nome));
                         visivel = true;
                     });
}

int backup(const QStringList &argumentos)
{
    QStringList posicionais;
    // Level 1 is the default, as the usage text states.
    int nivel = TtxBackup::clFastest;
    bool anexar = false;
    bool banco = false;
    qint64 volume = 0;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a == QLatin1String("--level")) {
            const std::optional<qint64> n =
                i + 1 < argumentos.size() ? LerInteiro(argumentos.at(++i)) : std::nullopt;
            // A level that is out of range or unreadable becomes -1 and is refused.
            nivel = n && *n >= 0 && *n <= 3 ? int(*n) : -1;
            if (nivel < 0)
                return erroUso(QStringLiteral("--level espera um nível de 0 a 3."));
        } else if (a == QLatin1String("--append")) {
            anexar = true;
        } else if (a == QLatin1String("--database")) {
            banco = true;
        } else if (a == QLatin1String("--volume-size")) {
            const std::optional<qint64> n =
                i + 1 < argumentos.size() ? LerInteiro(argumentos.at(++i)) : std::nullopt;
            // 0 means a single archive without volumes; negative or unreadable values, and sizes
            // from 1 up to below VolumeMinimo, are refused.
            volume = n.value_or(-1);
            if (volume < 0 || (volume > 0 && volume < TtxBackup::VolumeMinimo))
                return erroUso(QStringLiteral("--volume-size espera 0 (sem volumes) ou pelo menos %1 bytes.")
                                   .arg(TtxBackup::VolumeMinimo));
        } else if (a.startsWith(QLatin1String("--"))) {
            // Any other word starting with "--" is refused rather than taken as a file.
            return erroUso(QStringLiteral("Opção desconhecida: %1").arg(a));
        } else {
            posicionais.append(a);
        }
    }
    // With --database only the archive is named, and the program's database is the item to back
    // up. Otherwise the archive must be followed by at least one file or mask.
    if (banco ? posicionais.size() != 1 : posicionais.size() < 2)
        return erroUso(banco ? QStringLiteral("Indique o arquivo de backup.")
                             : QStringLiteral("Indique o arquivo de backup e ao menos um arquivo ou máscara."));

    OperacaoBackup operacao;
    LocalBanco local;
    QString erro;
    // Settings are read even without --database so the operation knows the database; only
    // --database fails when they cannot be read.
    const bool configurado = bancoDaConfiguracao(local, erro);
    if (banco && !configurado) {
        escrever(stderr, erro + QLatin1Char('\n'));
        return 1;
    }
    if (configurado)
        operacao.definirBanco(local);
    TtxBackup &motor = operacao.motor();
    // takeFirst removes the archive, leaving only the items to back up.
    definirArquivo(motor, posicionais.takeFirst());
    motor.setCompressionLevel(TtxBackup::TZCompressionLevel(nivel));
    motor.setBackupOption(anexar ? TtxBackup::boAppend : TtxBackup::boFull);
    motor.setVolumeSize(volume);
    // This empty handler answers a request for another disk without prompting, leaving the
    // engine's flag as it was.
    QObject::connect(&motor, &TtxBackup::OnExpectDisk, [](int, QChar, TtxBackup::TZOperation, bool &) {});
    if (banco) {
        // A Firebird database is backed up through the item ItemFirebird builds; otherwise its
        // file is backed up directly.
        posicionais = {local.firebird ? OperacaoBackup::ItemFirebird(local) : local.arquivo};
    } else {
        // A folder named on the command line stands for everything in it.
        for (QString &item : posicionais)
            if (QFileInfo(item).isDir())
                item = QFileInfo(item).absoluteFilePath() + QStringLiteral("/*");
    }
    bool progresso = false;
    mostrarProgresso(operacao.motor(), progresso);
    const bool ok = operacao.Backup(posicionais);
    // The progress line is erased before the result is printed.
    if (progresso)
        escrever(stderr, QStringLiteral("\r\x1b[K"));
    if (!ok) {
        // A cancelled backup names the archive that was not written; any other failure prints the
        // operation's own error.
        escrever(stderr, (operacao.cancelado() ? QStringLiteral("Backup interrompido; o arquivo %1 não foi gravado.")
                                                     .arg(motor.FullArchiveName())
                                               : operacao.erro()) +
                             QLatin1Char('\n'));
        return 1;
    }
    escrever(stdout, QStringLiteral("Backup concluído!\n\nTotal: %1 arquivos\nCopiados: %2 arquivos\nCompressão: %3 %\n")
                         .arg(motor.FileCount())
                         .arg(motor.Copied())
                         .arg(motor.CompressionRatio()));
    return 0;
}

int verify(const QStringList &argumentos)
{
    // verify accepts no options at all.
    for (const QString &a : argumentos)
        if (a.startsWith(QLatin1String("--")))
            return erroUso(QStringLiteral("Opção desconhecida: %1").arg(a));
    if (argumentos.size() != 1)
        return erroUso(QStringLiteral("Indique um arquivo de backup."));
    OperacaoBackup operacao;
    definirArquivo(operacao.motor(), argumentos.first());
    // The archive is checked before the engine runs, so a missing file gets a plain message.
    if (!QFileInfo::exists(operacao.motor().FullArchiveName())) {
        escrever(stderr, QStringLiteral("O arquivo %1 não existe.\n").arg(operacao.motor().FullArchiveName()));
        return 1;
    }
    // Missing volumes are not waited for.
    QObject::connect(&operacao.motor(), &TtxBackup::OnExpectDisk,
                     [](int, QChar, TtxBackup::TZOperation, bool &acao) { acao = false; });
    bool progresso = false;
    mostrarProgresso(operacao.motor(), progresso);
    const bool ok = operacao.Verificar();
    if (progresso)
        escrever(stderr, QStringLiteral("\r\x1b[K"));
    if (!ok) {
        escrever(stderr, operacao.erro() + QLatin1Char('\n'));
        return 1;
    }
    escrever(stdout, QStringLiteral("Arquivo íntegro: %1 arquivos, %2 bytes.\n")
                         .arg(operacao.motor().FileCount())
                         .arg(operacao.motor().TotalBytes()));
    return 0;
}

// Erases the line only when one was drawn, then marks none as visible, so repeated calls write
// nothing.
void limparProgresso(bool &visivel)
{
    if (visivel)
        escrever(stderr, QStringLiteral("\r\x1b[K"));
    visivel = false;
}

int restore(const QStringList &argumentos, const LocalBanco &banco)
{
    QStringList posicionais;
    // Without a mode option, files go back to their original paths.
    TtxBackup::TZRestorePath caminho = TtxBackup::rpOriginal;
    QString pasta;
    bool atualizar = false;
    // Every mode option adds one, even when repeated, so "--original --original" is refused too.
    int modos = 0;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a == QLatin1String("--original")) {
            caminho = TtxBackup::rpOriginal;
            ++modos;
        } else if (a == QLatin1String("--relative") || a == QLatin1String("--absolute")) {
            caminho = a == QLatin1String("--relative") ? TtxBackup::rpRelative : TtxBackup::rpAbsolute;
            ++modos;
            // --relative and --absolute need a non-blank folder as the next word.
            if (i + 1 >= argumentos.size() || argumentos.at(i + 1).trimmed().isEmpty())
                return erroUso(QStringLiteral("Indique a pasta de destino..."));
            pasta = argumentos.at(++i);
        } else if (a == QLatin1String("--update")) {
            atualizar = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return erroUso(QStringLiteral("Opção desconhecida: %1").arg(a));
        } else {
            posicionais.append(a);
        }
    }
    if (modos > 1)
        return erroUso(QStringLiteral("Use só uma de --original, --relative e --absolute."));
    if (posicionais.size() != 1)
        return erroUso(QStringLiteral("Indique um arquivo de backup."));

    // The restore of the window: databases over databases are checked,
    // kept and replaced through SQLite.
    OperacaoBackup operacao;
    // banco is an empty LocalBanco when the settings could not be read.
    operacao.definirBanco(banco);
    TtxBackup &motor = operacao.motor();
    definirArquivo(motor, posicionais.first());
    motor.setRestorePath(caminho);
    motor.setRestoreOption(atualizar ? TtxBackup::roUpdate : TtxBackup::roOverride);
    // The message is built by MensagensBackup with false as its second argument.
    if (!QFileInfo::exists(motor.FullArchiveName())) {
        escrever(stderr,
                 MensagensBackup::texto(MensagensBackup::ErroLerArquivo, false, motor.FullArchiveName()) +
                     QLatin1Char('\n'));
        return 1;
    }
    bool progresso = false;
    mostrarProgresso(motor, progresso);
    // A missing volume is waited for only when someone can put it in place.
    QString volumeAusente;
    // When the volume file already exists, the handler leaves the engine's flag alone. Otherwise
    // it erases the progress line and prints the prompt. On a terminal, a line read from stdin
    // returns without changing the flag. With no terminal, or at end of input, the volume name is
    // kept and the action is set to false.
    QObject::connect(
        &motor, &TtxBackup::OnExpectDisk, [&](int volume, QChar, TtxBackup::TZOperation, bool &acao) {
            const QString nome = TtxBackup::NomeVolume(motor.FullArchiveName(), volume);
            if (QFileInfo::exists(nome))
                return;
            limparProgresso(progresso);
            escrever(stderr,
                     MensagensBackup::texto(MensagensBackup::InserirDisco, false, QString::number(volume)) +
                         QLatin1Char('\n'));
            if (ehTerminal(stdin)) {
                char linha[256];
                if (std::fgets(linha, sizeof linha, stdin))
                    return;
            }
            volumeAusente = nome;
            acao = false;
        });
    // pasta stays empty unless --relative or --absolute was given.
    const bool ok = operacao.Restore(pasta);
    limparProgresso(progresso);
    // The operation's error is printed whenever it has one, even when ok is true.
    if (!operacao.erro().isEmpty())
        escrever(stderr, operacao.erro() + QLatin1Char('\n'));
    if (!volumeAusente.isEmpty())
        escrever(stderr, MensagensBackup::texto(MensagensBackup::ErroLerArquivo, false, volumeAusente) +
                             QLatin1Char('\n'));
    // The success text only for a restore that ended whole and checked; a
    // failed one said why, a stopped one says so.
    if (!ok) {
        // This generic line is printed only when neither an error nor a missing volume explained
        // the failure.
        if (operacao.erro().isEmpty() && volumeAusente.isEmpty())
            escrever(stderr, QStringLiteral("Restauração interrompida.\n"));
        return 1;
    }
    QString texto = QStringLiteral("Restauração concluída!\n\nTotal: %1 arquivos\nCopiados: %2 arquivos\n")
                        .arg(motor.FileCount())
                        .arg(operacao.Copiados());
    // When the restore kept a copy of the previous database, its path is added to the summary.
    if (!operacao.copiaSeguranca().isEmpty())
        texto +=
            QStringLiteral("\nO banco de dados anterior foi guardado em %1\n").arg(operacao.copiaSeguranca());
    escrever(stdout, texto);
    return 0;
}

int contents(const QStringList &argumentos)
{
    for (const QString &a : argumentos)
        if (a.startsWith(QLatin1String("--")))
            return erroUso(QStringLiteral("Opção desconhecida: %1").arg(a));
    if (argumentos.size() != 1)
        return erroUso(QStringLiteral("Indique um arquivo de backup."));
    // contents uses a bare engine with no database attached.
    TtxBackup motor;
    definirArquivo(motor, argumentos.first());
    bool progresso = false;
    // The engine's messages (a damaged or missing archive) go to stderr.
    QObject::connect(&motor, &TtxBackup::OnDisplayMessage,
                     [&progresso](const QString &mensagem, TtxBackup::TZOperation, bool &) {
                         limparProgresso(progresso);
                         escrever(stderr, mensagem + QLatin1Char('\n'));
                     });
    mostrarProgresso(motor, progresso);
    QStringList linhas;
    // Lines are collected first and printed only when the engine ends without an error code, so a
    // damaged archive prints no partial listing.
    motor.GetContents(linhas);
    limparProgresso(progresso);
    if (motor.ErrorCode() != 0)
        return 1;
    for (const QString &linha : std::as_const(linhas))
        escrever(stdout, linha + QLatin1Char('\n'));
    return 0;
}

} // namespace

// Dispatches on the command word; any other word is a usage error.
int executarComandoManutencao(const QString &comando, const QStringList &argumentos)
{
    if (comando == QLatin1String("backup"))
        return backup(argumentos);
    if (comando == QLatin1String("verify"))
        return verify(argumentos);
    if (comando == QLatin1String("restore")) {
        // Without settings there is no database of the program's own; the
        // databases the archive would replace are still handled safely.
        LocalBanco banco;
        QString erro;
        // A failure to read the settings is ignored: restore runs with an empty LocalBanco and the
        // error text is dropped.
        if (!bancoDaConfiguracao(banco, erro))
            banco = LocalBanco();
        return restore(argumentos, banco);
    }
    if (comando == QLatin1String("contents"))
        return contents(argumentos);
    return erroUso(QStringLiteral("Comando desconhecido: %1").arg(comando));
}
