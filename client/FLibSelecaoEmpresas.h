#pragma once
// "Seleção de Empresas": the companies the user may work with, listed by code and short name.
#include "client/LibDadosSeguranca.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TLibSelecaoEmpresas : public QDialog {
    Q_OBJECT
public:
    explicit TLibSelecaoEmpresas(QWidget* parent = nullptr);
    QComboBox* DBLCBEmpresa = nullptr;
    QLineEdit* EdNomeReduz = nullptr;
    QPushButton* BtnConfirma = nullptr;
    QPushButton* BtnCancela = nullptr;
    bool SoRetorna = false;
    int PkSelecionada = 0;

    // Fills the list from the server and positions on the code given.
    void Carrega(int CodigoAtual);
    // Positions on the company of this code; false when the list does not hold it.
    bool SelecionaCodigo(int Codigo);
    void Confirma();

private:
    QList<TEmpresaPermitida> empresas_;
};

// The chosen company's key, 0 when cancelled; unless lSoRetorna it becomes the working company.
int SelecionaEmpresa(QWidget* Owner, bool lSoRetorna);
