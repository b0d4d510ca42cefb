#pragma once
// "Instalador do Banco de Dados": folder, Firebird, backup configuration, ready, installing.
#include "apps/InstaladorCorvane/UAssistente.h"
#include "tools/installer/UInstaladorBanco.h"

class QCheckBox;
class QLineEdit;

class TFInstaladorBanco : public TAssistenteInstalador {
    Q_OBJECT
public:
    TFInstaladorBanco(QWidget* Owner, TAmbienteInstalacao Ambiente);

    QWidget *PnDiretorio, *PnFirebird, *PnBackup, *PnPronto;
    QLineEdit* ECDiretorioInstalacao;
    QCheckBox* CBInstalaFireBird;
    QLineEdit* ECDiretorioCopiaAdicional[4];
    QLineEdit *EHorario1, *EHorario2;
    QCheckBox* CBBackupComoServico;

    TOpcoesBanco Opcoes() const;
    void Proximo();
    void Anterior();
    bool InstalaBancoDados();

protected:
    void AtualizaBotoes() override;

private:
    QString pasta_;
};

void AbreInstaladorBanco(QWidget* Owner, const TAmbienteInstalacao& Ambiente);
