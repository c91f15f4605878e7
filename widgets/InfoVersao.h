#pragma once

#include <QString>

// The program's own version information, fixed when it is built: product
// and company names, file version (four numbers, from the build), product
// version, legal notice and comments.
struct InfoVersao {
    QString nomeProduto;
    QString empresa;
    QString versaoArquivo;
    QString versaoProduto;
    QString direitos;
    QString comentarios;

    static InfoVersao doPrograma();
    // The product version as a whole number in text; "0" when it is not one.
    QString versaoProdutoNumero() const;
};
