#include "masterdata/FImportaEntidades.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibAcessoDadosToolBar.h"
#include "components/LibFuncoesControls.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibAguardeProcessando.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibArquivoImportacao.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoes.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "masterdata/ImportacaoEntidades.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/remote/RemoteServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void Texto(TClientDataSet& ds, const QString& campo, const QString& v) {
    ds.FieldByName(campo)->SetAsString(v);
}

void Chave(TClientDataSet& ds, const QString& campo, int v) {
    if (v != 0)
        ds.FieldByName(campo)->SetAsInteger(v);
    else
        ds.FieldByName(campo)->Clear();
}

// A blank date column gives nothing: an entity being updated keeps the date it has.
void Data(TClientDataSet& ds, const QString& campo, TDateTime d) {
    if (!EhDataVazia(d)) ds.FieldByName(campo)->SetAsDateTime(d);
}

// Positions the satellite list on the row whose field holds the value; false when none does.
bool Localiza(TClientDataSet& ds, const QString& campo, const QVariant& valor) {
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const TField* f = ds.FieldByName(campo);
        if (valor.typeId() == QMetaType::Int ? (!f->IsNull() && f->AsInteger() == valor.toInt())
                                             : f->AsString().trimmed() == valor.toString())
            return true;
    }
    return false;
}

// Edits the row found (only with the update box ticked) or appends a new one; false when the row
// stays as it is.
bool EditaOuInclui(TClientDataSet& ds, bool achou, bool atualiza, const QString& generator, int entidade) {
    if (achou) {
        if (!atualiza) return false;
        ds.Edit();
    } else {
        ds.Append();
        ds.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(generator)));
    }
    ds.FieldByName(u"FK_ENTIDADES")->SetAsInteger(entidade);
    return true;
}

} // namespace

TImportaEntidades::TImportaEntidades(QWidget* owner)
    : TDialogoImportacao(owner, u"ImportaEntidades"_s, u"Importação de Entidades"_s,
                         u"Arquivos Texto (*.TXT *.txt);;Todos os Arquivos (*)"_s) {
    LbLinha = new QLabel(this);
    LbLinha->setObjectName(u"LbLinha"_s);
    LbLinha->setVisible(false);
    Corpo->insertWidget(Corpo->indexOf(CBAtualizaCadastros) + 1, LbLinha);

    cdsEntidadesCadastradas = NovoDataSet(u"cdsEntidadesCadastradas"_s, u"dspEntidadesCadastradas"_s);
    cdsEntidades = NovoDataSet(u"cdsEntidades"_s, u"dspImportaEntidades"_s);
    cdsEnderecos = NovoDataSet(u"cdsEnderecos"_s);
    cdsTelefones = NovoDataSet(u"cdsTelefones"_s);
    cdsInternet = NovoDataSet(u"cdsInternet"_s);
}

void TImportaEntidades::ImportaConfirmado(const QString& Arquivo) {
    if (Importa(Arquivo)) Mensagem(u"Importação realizada com sucesso."_s, 2);
}

void TImportaEntidades::LeCadastradas() {
    TCvClientDataSet& c = *cdsEntidadesCadastradas;
    c.Close();
    c.Params().Clear();
    c.Params().CreateParam(ftInteger, u"FK_EMPRESAS"_s);
    c.Params().CreateParam(ftInteger, u"FK_GRUPOEMPRESAS"_s);
    if (Ambiente) Ambiente->SetParamEmpresa(c.Params(), u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    c.Open();
}

bool TImportaEntidades::Importa(const QString& Arquivo) {
    try {
        QFile f(Arquivo);
        if (!f.open(QIODevice::ReadOnly)) throw Exception(u"Arquivo não localizado."_s);
        AguardeProcessando(this, u"Verificando Entidades Cadastradas."_s, [this] { LeCadastradas(); });
        TLeitorEntidades leitor(LinhasArquivoImportacao(f.readAll()), Date());
        LbLinha->setVisible(true);
        Gauge->setMaximum(leitor.Linhas());
        Gauge->setVisible(true);
        TBlocoEntidade bloco;
        const auto progresso = [this](int indice) {
            Gauge->setValue(indice + 1);
            LbLinha->setText(u"Linha: "_s + QString::number(indice));
            QApplication::processEvents();
        };
        bool algum = false;
        while (leitor.Proximo(bloco, progresso)) {
            algum = true;
            if (!Grava(bloco)) {
                Gauge->setVisible(false);
                return false;
            }
        }
        // an empty file, or one without entity lines, imports nothing: that is no success
        if (!algum) throw Exception(u"O arquivo não contém nenhuma entidade para importar."_s);
        Gauge->setVisible(false);
        return true;
    } catch (const Exception& e) {
        MostraFalha(cdsEntidades, e.Message());
    } catch (const std::exception& e) {
        MostraFalha(cdsEntidades, QString::fromUtf8(e.what()));
    }
    return false;
}

bool TImportaEntidades::Grava(const TBlocoEntidade& Bloco) {
    const TEntidadeImportada& e = Bloco.Entidade;
    const bool atualiza = CBAtualizaCadastros->isChecked();
    const bool juridica = e.PessoaJuridica == u"S"_s;
    // The document identifies the entity among those read before the import began.
    int existente = 0;
    if (!RetiraCaracteres(e.Documento, u"./-").trimmed().isEmpty()) {
        TCvClientDataSet& c = *cdsEntidadesCadastradas;
        const QString campo = juridica ? u"CNPJ"_s : u"CPF"_s;
        for (c.First(); !c.Eof(); c.Next())
            if (c.FieldByName(campo)->AsString().trimmed() == e.Documento.trimmed()) {
                existente = c.FieldByName(u"PK")->AsInteger();
                break;
            }
    }
    if (existente != 0 && !atualiza) return true; // left as it is, with its satellite lines

    for (auto* d : {cdsEnderecos, cdsTelefones, cdsInternet})
        d->Close();
    TCvClientDataSet& ent = *cdsEntidades;
    ent.Close();
    ent.Params().Clear();
    ent.Params().CreateParam(ftInteger, u"iPkEntidade"_s).SetAsInteger(existente);
    ent.Open();
    cdsEnderecos->SetDataSetField(ent.FieldByName(u"QEnderecos"_s));
    cdsTelefones->SetDataSetField(ent.FieldByName(u"QTelefones"_s));
    cdsInternet->SetDataSetField(ent.FieldByName(u"QInternet"_s));
    if (existente != 0 && !ent.IsEmpty()) {
        ent.Edit();
    } else {
        ent.Append();
        ent.FieldByName(u"PK")->SetAsInteger(int(LeGenerator(u"G_Entidades"_s)));
        if (e.Codigo)
            ent.FieldByName(u"CODIGO")->SetAsInteger(*e.Codigo);
        else if (!(AcessoDadosPadrao() &&
                   AcessoDadosPadrao()->NumeracaoAutomatica(u"CLIENTES/FORNECEDORES"_s)))
            ent.FieldByName(u"CODIGO")->SetAsInteger(0);
        // with automatic numbering the empty code is numbered by the database
        Texto(ent, u"CLIENTE"_s, e.Cliente);
        Texto(ent, u"FORNECEDOR"_s, e.Fornecedor);
        Texto(ent, u"TRANSPORTADORA"_s, e.Transportadora);
        Texto(ent, u"DESPESA"_s, e.Despesa);
    }
    if (Ambiente) Ambiente->SetFieldEmpresa(ent, u"FK_EMPRESAS"_s, u"FK_GRUPOEMPRESAS"_s);
    Texto(ent, u"NOME"_s, e.Nome);
    Texto(ent, u"NOMEREDUZIDO"_s, e.NomeReduzido);
    Texto(ent, u"PESSOAJURIDICA"_s, e.PessoaJuridica);
    Texto(ent, u"ESTRANGEIRA"_s, e.Estrangeira);
    Texto(ent, u"CNPJ"_s, e.Cnpj);
    Texto(ent, u"CPF"_s, e.Cpf);
    Texto(ent, u"INSCRICAOESTADUAL"_s, e.InscricaoEstadual);
    Texto(ent, u"RG"_s, e.Rg);
    Data(ent, u"DATACADASTRO"_s, e.DataCadastro);
    ent.FieldByName(u"LIMITECREDITO")->SetAsCurrency(e.LimiteCredito);
    ent.FieldByName(u"ACRESCIMOVENDA")->SetAsCurrency(e.AcrescimoVenda);
    ent.FieldByName(u"FK_SITUACAO")->SetAsInteger(e.Situacao);
    ent.FieldByName(u"FK_TIPOCONCEITO")->SetAsInteger(e.TipoConceito);
    Texto(ent, u"OBSCONCEITO"_s, e.ObsConceito);
    ent.FieldByName(u"FK_TIPOBLOQUEIO")->SetAsInteger(e.TipoBloqueio);
    Data(ent, u"DATABLOQUEIO"_s, e.DataBloqueio);
    Texto(ent, u"OBSERVACAOBLOQUEIO"_s, e.ObservacaoBloqueio);
    Data(ent, u"DATA1ACOMPRA"_s, e.Data1aCompra);
    Data(ent, u"DATAULTIMACOMPRA"_s, e.DataUltimaCompra);
    if (e.ValorUltimaCompra) ent.FieldByName(u"VALORULTIMACOMPRA")->SetAsCurrency(*e.ValorUltimaCompra);
    Texto(ent, u"OBSERVACAO"_s, e.Observacao);
    ent.Post();
    const int pk = ent.FieldByName(u"PK")->AsInteger();

    for (const TEnderecoImportado& a : Bloco.Enderecos) {
        TClientDataSet& d = *cdsEnderecos;
        if (!EditaOuInclui(d, Localiza(d, u"FK_TIPOENDERECOS"_s, a.Tipo), atualiza, u"G_ENTIDADESENDERECOS"_s,
                           pk))
            continue;
        Chave(d, u"FK_TIPOENDERECOS"_s, a.Tipo);
        Texto(d, u"ENDERECO"_s, a.Endereco);
        Texto(d, u"NUMERO"_s, a.Numero);
        Texto(d, u"COMPLEMENTO"_s, a.Complemento);
        Texto(d, u"BAIRRO"_s, a.Bairro);
        Texto(d, u"CIDADE"_s, a.Cidade);
        if (DMLumetra && !a.Uf.isEmpty()) {
            TCvClientDataSet& estados = *DMLumetra->cdsEstados;
            if (!estados.Active()) estados.Open();
            if (Localiza(estados, u"SIGLAESTADOS"_s, a.Uf))
                d.FieldByName(u"FK_ESTADOS")->SetAsInteger(estados.FieldByName(u"PK")->AsInteger());
        }
        Texto(d, u"CEP"_s, a.Cep);
        d.Post();
    }
    for (const TTelefoneImportado& t : Bloco.Telefones) {
        TClientDataSet& d = *cdsTelefones;
        if (!EditaOuInclui(d, Localiza(d, u"TELEFONE"_s, t.Telefone), atualiza, u"G_ENTIDADESTELEFONE"_s, pk))
            continue;
        Chave(d, u"FK_TIPOTELEFONE"_s, t.Tipo);
        Texto(d, u"TELEFONE"_s, t.Telefone);
        Texto(d, u"RAMAL"_s, t.Ramal);
        d.Post();
    }
    for (const TInternetImportado& i : Bloco.Internet) {
        TClientDataSet& d = *cdsInternet;
        if (!EditaOuInclui(d, Localiza(d, u"ENDERECOINTERNET"_s, i.Endereco), atualiza,
                           u"G_ENTIDADESINTERNET"_s, pk))
            continue;
        Chave(d, u"FK_TIPOENDERECOINTERNET"_s, i.Tipo);
        Texto(d, u"ENDERECOINTERNET"_s, i.Endereco);
        d.Post();
    }
    return GravaDataSetTransacao(ent);
}

void AbreImportaEntidades(QWidget* Owner) {
    if (!VerificaDireito(u"ImportaEntidades"_s, tdAcesso)) return;
    if (DMLumetra) DMLumetra->cdsEstados->Reabre();
    auto form = std::make_unique<TImportaEntidades>(Owner);
    ShowFormModal(form.get());
}
