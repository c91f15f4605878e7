#pragma once

#include "core/ImportarFuncoes.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

// The preview of a function file before it is imported: the first valid
// lines as they will be stored, each refused line with its number and
// reason, and "Importar" only when no line is refused.
class TfImportarFuncoes : public QDialog
{
    Q_OBJECT
public:
    TfImportarFuncoes(const QString &arquivo, const ResultadoImportacao &resultado,
                      QWidget *parent = nullptr);

private:
    QLabel *lblResumo;
    QTableWidget *grdPrevia;
    QListWidget *lstRecusadas;
    QPushButton *btnImportar;
};
