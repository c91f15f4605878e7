#pragma once

#include <QString>

// Texts of the backup engine's error codes, in Portuguese or English.
class MensagensBackup
{
public:
    enum Codigo {
        ErroCriarArquivo = 100,
        ErroLerArquivo = 101,
        ErroCriarLista = 102,
        ErroLerLista = 103,
        ErroLerArquivoAtual = 104,
        ErroCompressao = 105,
        ErroAssinatura = 106,
        InserirDisco = 107,
        // A file name that an archive cannot hold (not Windows-1252, or with
        // control characters): the backup stops before the archive is made.
        ErroNomeNaoGravavel = 108,
        // A stored name that would write outside the chosen folder: the entry
        // is skipped and the restore goes on.
        ErroNomeInseguro = 109,
    };

    // The message of `codigo` with %s replaced by `argumento`; empty for an
    // unknown code.
    static QString texto(int codigo, bool ingles, const QString &argumento = {});
};
