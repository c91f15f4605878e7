/*
 * Maps a backup engine's error code to a message template in the chosen language and fills in its
 * %s placeholder.
 */
#include "tools/MensagensBackup.h"

QString MensagensBackup::texto(int codigo, bool ingles, const QString &argumento)
{
    QString modelo;
    // ErroLerLista and ErroLerArquivoAtual share one text, and in Portuguese ErroCriarArquivo and
    // ErroCriarLista read alike, so only the argument tells them apart.
    switch (codigo) {
    case ErroCriarArquivo:
        modelo = ingles ? QStringLiteral("Cannot create archive %s")
                        : QStringLiteral("Erro ao criar o arquivo %s");
        break;
    case ErroLerArquivo:
        modelo =
            ingles ? QStringLiteral("Cannot read archive %s") : QStringLiteral("Erro ao ler o arquivo %s");
        break;
    case ErroCriarLista:
        modelo =
            ingles ? QStringLiteral("Cannot create file %s") : QStringLiteral("Erro ao criar o arquivo %s");
        break;
    case ErroLerLista:
    case ErroLerArquivoAtual:
        modelo = ingles ? QStringLiteral("Cannot read file %s") : QStringLiteral("Erro ao ler o arquivo %s");
        break;
    case ErroCompressao:
        modelo = ingles ? QStringLiteral("Compression error") : QStringLiteral("Erro na compressão");
        break;
    case ErroAssinatura:
        modelo = ingles ? QStringLiteral("Signature %s not found.")
                        : QStringLiteral("Assinatura %s não encontrada.");
        break;
    case InserirDisco:
        modelo = ingles ? QStringLiteral("Please insert disk # %s and click <OK>")
                        : QStringLiteral("Coloque o disquete n. %s e tecle <Enter>");
        break;
    case ErroNomeNaoGravavel:
        modelo = ingles ? QStringLiteral("The file name %s cannot be stored in the archive")
                        : QStringLiteral("O nome do arquivo %s não pode ser gravado no backup");
        break;
    case ErroNomeInseguro:
        modelo = ingles ? QStringLiteral("Unsafe name in the archive, file skipped: %s")
                        : QStringLiteral("Nome inseguro no backup, arquivo ignorado: %s");
        break;
    default:
        // An unknown code returns an empty string at once, without the replacement.
        return {};
    }
    // Every %s is replaced, and the argument goes in as it is, so a % inside it is not read as a
    // placeholder. Templates without %s, such as the compression error, ignore the argument.
    return modelo.replace(QLatin1String("%s"), argumento);
}
