/*
 * Runs the backup, restore and contents commands of the command-line tool from arguments that are
 * already split. Each command parses its own options and answers a usage error with the reason,
 * the usage text and exit code 2. It then sets up a TtxBackup engine, which for restore is the one
 * inside OperacaoBackup, and wires its signals to the terminal. Progress is drawn on a single
 * stderr line that messages and final output erase first, and summaries go to stdout. Exit code 0
 * means success, and 1 means a failed or stopped operation or a backup with nothing to copy.
 */
#include "tools/ComandosBackup.h"

#include "tools/MensagensBackup.h"
#include "tools/OperacaoBackup.h"
#include "tools/TtxBackup.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace
{
const char Uso[] =
    "Uso:\n"
    "  zelmora-cli [--home PASTA] backup ARQUIVO ARQUIVO_OU_MASCARA... [--level 0..3] [--append]"
    " [--volume-size BYTES]\n"
    "  zelmora-cli [--home PASTA] restore ARQUIVO [--original|--relative PASTA|--absolute PASTA] [--update]\n"
    "  zelmora-cli [--home PASTA] contents ARQUIVO\n"
    "Níveis: 0 Nenhum, 1 Rápido (padrão), 2 Padrão, 3 Máximo.\n";

void escrever(FILE *saida, const QString &texto)
{
    // Each write is flushed so the progress line appears at once and stays in order with the
    // messages.
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), saida);
    std::fflush(saida);
}

int erroUso(const QString &motivo)
{
    // Exit code 2 marks a usage error, apart from code 1 for a failed operation.
    escrever(stderr, motivo + QLatin1Char('\n') + QString::fromUtf8(Uso));
    return 2;
}

bool ehTerminal(FILE *f)
{
    return isatty(fileno(f)) == 1;
}

// Wires the engine's messages (unless the caller reports them) and progress
// to the terminal.
void conectarSaida(TtxBackup &backup, bool &progressoVisivel, bool mensagens = true)
{
    // The handler leaves the signal's bool as it was.
    if (mensagens)
        QObject::connect(&backup, &TtxBackup::OnDisplayMessage,
                         [&progressoVisivel](const QString &msg, TtxBackup::TZOperation, bool &) {
                             if (progressoVisivel)
                                 escrever(stderr, QStringLiteral("\r\x1b[K"));
                             progressoVisivel = false;
                             escrever(stderr, msg + QLatin1Char('\n'));
                         });
    // Progress is drawn only when stderr is a terminal; redirected output gets messages only.
    if (!ehTerminal(stderr))
        return;
    QObject::connect(
        &backup, &TtxBackup::OnFileProgress,
        [&progressoVisivel](const QString &arquivo, quint16 percentual, TtxBackup::TZOperation, bool &) {
            QString nome = QFileInfo(arquivo).fileName();
            // A long name keeps its last 57 characters after "...", 60 characters in all.
            if (nome.size() > 60)
                nome = QStringLiteral("...") + nome.right(57);
            // The percentage is right-aligned in three places, as in " 42% fase.db", and redrawn
            // over the same line.
            escrever(stderr, QStringLiteral("\r\x1b[K%1% %2").arg(percentual, 3).arg(nome));
            progressoVisivel = true;
        });
}

void limparProgresso(bool &progressoVisivel)
{
    // Called before the final output so that summaries do not land after half a line of progress.
    if (progressoVisivel)
        escrever(stderr, QStringLiteral("\r\x1b[K"));
    progressoVisivel = false;
}

void definirArquivo(TtxBackup &backup, const QString &arquivo)
{
    const QFileInfo info(arquivo);
    // The engine takes folder and file name separately; a relative argument is resolved against
    // the current folder.
    backup.setArchivePath(info.absolutePath());
    backup.setArchiveName(info.fileName());
}

QString resumo(const QString &titulo, const TtxBackup &backup)
{
    return titulo + QStringLiteral("\n\nTotal: ") + QString::number(backup.FileCount()) +
           QStringLiteral(" arquivos\nCopiados: ") + QString::number(backup.Copied()) +
           QStringLiteral(" arquivos");
}

int comandoBackup(const QStringList &argumentos)
{
    QStringList posicionais;
    // Level 1 is the default, as the usage text says.
    int nivel = TtxBackup::clFastest;
    bool anexar = false;
    qint64 volume = 0;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a == QLatin1String("--level")) {
            bool ok = false;
            // A missing value sets -1 with ok false, so it is reported the same way as a bad
            // value.
            nivel = i + 1 < argumentos.size() ? argumentos.at(++i).toInt(&ok) : -1;
            if (!ok || nivel < 0 || nivel > 3)
                return erroUso(QStringLiteral("--level espera um nível de 0 a 3."));
        } else if (a == QLatin1String("--append")) {
            anexar = true;
        } else if (a == QLatin1String("--volume-size")) {
            bool ok = false;
            volume = i + 1 < argumentos.size() ? argumentos.at(++i).toLongLong(&ok) : -1;
            // 0 means no volumes; any other size must be at least VolumeMinimo bytes.
            if (!ok || volume < 0 || (volume > 0 && volume < TtxBackup::VolumeMinimo))
                return erroUso(QStringLiteral("--volume-size espera 0 (sem volumes) ou pelo menos %1 bytes.")
                                   .arg(TtxBackup::VolumeMinimo));
        } else if (a.startsWith(QLatin1String("--"))) {
            // Any other option is an error; plain words may come before or after the options.
            return erroUso(QStringLiteral("Opção desconhecida: %1").arg(a));
        } else {
            posicionais.append(a);
        }
    }
    // The first plain word is the archive, and at least one file or mask must follow it.
    if (posicionais.size() < 2)
        return erroUso(QStringLiteral("Indique o arquivo de backup e ao menos um arquivo ou máscara."));

    TtxBackup backup;
    definirArquivo(backup, posicionais.takeFirst());
    backup.setCompressionLevel(TtxBackup::TZCompressionLevel(nivel));
    backup.setBackupOption(anexar ? TtxBackup::boAppend : TtxBackup::boFull);
    backup.setVolumeSize(volume);
    // A folder named on the command line stands for everything in it.
    for (QString &item : posicionais) {
        if (QFileInfo(item).isDir())
            item = QFileInfo(item).absoluteFilePath() + QStringLiteral("/*");
    }
    bool progressoVisivel = false;
    conectarSaida(backup, progressoVisivel);
    bool vazia = false;
    QObject::connect(&backup, &TtxBackup::OnStartBackup,
                     [&vazia](const QString &, QChar, bool &acao, QStringList &lista) {
                         vazia = lista.isEmpty();
                         acao = !vazia;
                     });
    // Volumes are files beside the archive: there is no disk to wait for.
    QObject::connect(&backup, &TtxBackup::OnExpectDisk, [](int, QChar, TtxBackup::TZOperation, bool &) {});
    const bool ok = backup.Backup(posicionais);
    limparProgresso(progressoVisivel);
    if (vazia) {
        escrever(stderr,
                 QStringLiteral("Nenhum arquivo encontrado para o backup; o arquivo %1 não foi gravado.\n")
                     .arg(backup.FullArchiveName()));
        return 1;
    }
    if (!ok)
        return 1;
    // The summary and compression ratio are printed only for a backup that had files and
    // succeeded.
    escrever(stdout, resumo(QStringLiteral("Backup concluído!"), backup) + QStringLiteral("\nCompressão: ") +
                         QString::number(backup.CompressionRatio()) + QStringLiteral(" %\n"));
    return 0;
}

int comandoRestore(const QStringList &argumentos, const LocalBanco &banco)
{
    QStringList posicionais;
    TtxBackup::TZRestorePath caminho = TtxBackup::rpOriginal;
    QString pasta;
    bool atualizar = false;
    // Every mode option is counted, so even --original given twice is refused.
    int modos = 0;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        if (a == QLatin1String("--original")) {
            caminho = TtxBackup::rpOriginal;
            ++modos;
        } else if (a == QLatin1String("--relative") || a == QLatin1String("--absolute")) {
            caminho = a == QLatin1String("--relative") ? TtxBackup::rpRelative : TtxBackup::rpAbsolute;
            ++modos;
            // Relative and absolute modes need a non-blank folder right after the option.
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
    operacao.definirBanco(banco);
    TtxBackup &backup = operacao.motor();
    definirArquivo(backup, posicionais.first());
    backup.setRestorePath(caminho);
    backup.setRestoreOption(atualizar ? TtxBackup::roUpdate : TtxBackup::roOverride);
    // A missing archive is reported before the engine starts.
    if (!QFileInfo::exists(backup.FullArchiveName())) {
        escrever(stderr,
                 MensagensBackup::texto(MensagensBackup::ErroLerArquivo, false, backup.FullArchiveName()) +
                     QLatin1Char('\n'));
        return 1;
    }
    bool progressoVisivel = false;
    // Engine messages are not printed here; OperacaoBackup's erro is printed once the run ends.
    conectarSaida(backup, progressoVisivel, false);
    // A missing volume is waited for only when someone can put it in place.
    QString volumeAusente;
    QObject::connect(
        &backup, &TtxBackup::OnExpectDisk, [&](int volume, QChar, TtxBackup::TZOperation, bool &acao) {
            const QString nome = TtxBackup::NomeVolume(backup.FullArchiveName(), volume);
            // If the volume file is already in place, the engine's flag is left as it is and the
            // restore goes on.
            if (QFileInfo::exists(nome))
                return;
            limparProgresso(progressoVisivel);
            escrever(stderr,
                     MensagensBackup::texto(MensagensBackup::InserirDisco, false, QString::number(volume)) +
                         QLatin1Char('\n'));
            // On a terminal, a typed line returns without stopping. End of input, or stdin that is
            // not a terminal, records the missing name and stops the restore.
            if (ehTerminal(stdin)) {
                char linha[256];
                if (std::fgets(linha, sizeof linha, stdin))
                    return;
            }
            volumeAusente = nome;
            acao = false;
        });
    const bool ok = operacao.Restore(pasta);
    limparProgresso(progressoVisivel);
    if (!operacao.erro().isEmpty())
        escrever(stderr, operacao.erro() + QLatin1Char('\n'));
    if (!volumeAusente.isEmpty())
        escrever(stderr, MensagensBackup::texto(MensagensBackup::ErroLerArquivo, false, volumeAusente) +
                             QLatin1Char('\n'));
    // The success text only for a restore that ended whole and checked; a
    // failed one said why, a stopped one says so.
    if (!ok) {
        // Without an error or a missing volume, the stop had some other cause and is only reported
        // as interrupted.
        if (operacao.erro().isEmpty() && volumeAusente.isEmpty())
            escrever(stderr, QStringLiteral("Restauração interrompida.\n"));
        return 1;
    }
    // The copied count comes from OperacaoBackup, and the total from the engine.
    QString texto = QStringLiteral("Restauração concluída!\n\nTotal: %1 arquivos\nCopiados: %2 arquivos\n")
                        .arg(backup.FileCount())
                        .arg(operacao.Copiados());
    // Printed only when OperacaoBackup kept a copy of the database it replaced.
    if (!operacao.copiaSeguranca().isEmpty())
        texto += QStringLiteral("\nO banco de dados anterior foi guardado em %1\n").arg(operacao.copiaSeguranca());
    escrever(stdout, texto);
    return 0;
}

int comandoContents(const QStringList &argumentos)
{
    // contents takes no options at all.
    for (const QString &a : argumentos) {
        if (a.startsWith(QLatin1String("--")))
            return erroUso(QStringLiteral("Opção desconhecida: %1").arg(a));
    }
    if (argumentos.size() != 1)
        return erroUso(QStringLiteral("Indique um arquivo de backup."));
    TtxBackup backup;
    definirArquivo(backup, argumentos.first());
    bool progressoVisivel = false;
    conectarSaida(backup, progressoVisivel);
    QStringList linhas;
    backup.GetContents(linhas);
    // A nonzero engine error code exits with 1 and lists nothing.
    if (backup.ErrorCode() != 0)
        return 1;
    for (const QString &linha : std::as_const(linhas))
        escrever(stdout, linha + QLatin1Char('\n'));
    return 0;
}
} // namespace

// Dispatches on the command word; an unknown word is a usage error with code 2.
int executarComandoBackup(const QString &comando, const QStringList &argumentos, const LocalBanco &banco)
{
    if (comando == QLatin1String("backup"))
        return comandoBackup(argumentos);
    if (comando == QLatin1String("restore"))
        return comandoRestore(argumentos, banco);
    if (comando == QLatin1String("contents"))
        return comandoContents(argumentos);
    return erroUso(QStringLiteral("Comando desconhecido: %1").arg(comando));
}
