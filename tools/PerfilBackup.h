#pragma once

#include <QString>
#include <QStringList>

// A backup setup kept as a profile file (".txs", INI layout):
//   [Titulo] Titulo=archive name      [Destino] Destino=archive folder
//   [Compressao] Compressao=0..3      [Arquivos] 0=item, 1=item, ...
struct PerfilBackup {
    QString titulo;
    QString destino;
    int compressao = 0;
    QStringList arquivos;

    static const QString Extensao; // ".txs"

    // The file name to use for `nome`: ".txs" added when it has no extension.
    static QString nomeArquivo(const QString &nome);

    // Reads a profile; items come in the order of the file whatever their
    // keys. Texts written by older programs in Windows-1252 are accepted. A
    // missing key reads empty; a compression level that is not 0 to 3 reads 0.
    // False with the reason in *erro when the file cannot be read.
    bool ler(const QString &arquivo, QString *erro);
    // Replaces the whole file in one step (the old content stays when the
    // write fails). True only when the new content is on disk.
    bool gravar(const QString &arquivo, QString *erro) const;
};
