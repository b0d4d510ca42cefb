/*
 * Turns the fixed-width import lines into entity blocks. TLeitorEntidades walks the lines with a
 * cursor that survives between calls; on a '1' line it starts a new block through LeEntidade, and
 * the address, telephone and internet lines that follow are added to it. A call stops in front of
 * the next '1' line without consuming it, so the caller repeats Proximo until it returns false.
 * Conversion errors leave as exceptions, with the block of that call still incomplete.
 */
#include "masterdata/ImportacaoEntidades.h"

#include "framework/LibArquivoImportacao.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A field of v + Coluna with Tamanho characters (the code shifts an entity line by v = 6).
QString Campo(const QString& Linha, int v, int Coluna, int Tamanho) {
    // Columns count from 1 and mid() from 0, hence the -1. The name at column 6 starts at index 5,
    // or at index 11 when v is 6. Columns past the end of a short line give empty text.
    return Linha.mid(v + Coluna - 1, Tamanho);
}

TDateTime Data(const QString& Texto) {
    return StrToData(Texto.trimmed());
}

// A one-digit key within [1, Maximo]; anything else gives Padrao.
int Faixa(const QString& Texto, int Maximo, int Padrao) {
    bool ok = false;
    const int v = Texto.trimmed().toInt(&ok);
    return ok && v >= 1 && v <= Maximo ? v : Padrao;
}

int Tipo(const QString& Linha) {
    return int(StrToInteiro(Linha.mid(1, 1)));
}

} // namespace

TEntidadeImportada LeEntidade(const QString& l, TDateTime Hoje) {
    TEntidadeImportada e;
    // The optional code sits right after the record type. "1000123S..." gives code 123 and moves
    // the later columns by 6; "1SNNN..." has letters there, so Codigo stays unset and v stays 0.
    const QString codigo = l.mid(1, 6);
    int v = 0;
    static const QRegularExpression seisDigitos(u"^[0-9]{6}$"_s);
    if (seisDigitos.match(codigo).hasMatch()) {
        e.Codigo = codigo.toInt();
        v = 6;
    }
    auto c = [&](int coluna, int tamanho) { return Campo(l, v, coluna, tamanho); };
    e.Cliente = c(2, 1);
    e.Fornecedor = c(3, 1);
    e.Transportadora = c(4, 1);
    e.Despesa = c(5, 1);
    e.Nome = c(6, 60).trimmed();
    e.NomeReduzido = c(66, 30).trimmed();
    if (e.NomeReduzido.isEmpty()) e.NomeReduzido = c(6, 30).trimmed();
    e.PessoaJuridica = c(96, 1);
    e.Estrangeira = c(97, 1);
    e.Cnpj = c(98, 18).trimmed();
    e.Cpf = c(116, 14).trimmed();
    e.Documento = e.PessoaJuridica == u"S"_s ? c(98, 18) : c(116, 14);
    e.InscricaoEstadual = c(130, 20).trimmed();
    e.Rg = c(150, 15).trimmed();
    e.DataCadastro = Vazio(c(165, 10)) ? Hoje : Data(c(165, 10));
    e.LimiteCredito = NumeroImportacao(c(175, 16));
    e.AcrescimoVenda = NumeroImportacao(c(191, 6));
    e.Situacao = Faixa(c(197, 1), 3, 1);
    e.TipoConceito = Faixa(c(198, 1), 4, 2);
    e.ObsConceito = c(199, 40).trimmed();
    e.TipoBloqueio = Faixa(c(239, 1), 5, 1);
    e.DataBloqueio = Data(c(240, 10));
    e.ObservacaoBloqueio = c(250, 200).trimmed();
    e.Data1aCompra = Data(c(450, 10));
    e.DataUltimaCompra = Data(c(460, 10));
    // A blank column leaves the optional unset, which keeps "no value" apart from a purchase of 0.
    if (!Vazio(c(470, 16))) e.ValorUltimaCompra = NumeroImportacao(c(470, 16));
    e.Observacao = c(486, 500).trimmed();
    return e;
}

TLeitorEntidades::TLeitorEntidades(QStringList Linhas, TDateTime Hoje)
    : linhas_(std::move(Linhas)), hoje_(Hoje) {}

bool TLeitorEntidades::Proximo(TBlocoEntidade& Bloco, const std::function<void(int)>& Progresso) {
    bool temEntidade = false;
    while (atual_ < linhas_.size()) {
        const QString& l = linhas_[atual_];
        // With records 1, 2, 3, 1 the first call returns at index 3 with UltimaLinha = 2, and the
        // second call starts by reading index 3 again.
        const int indice = int(atual_);
        // an entity ends where the next one starts
        if (temEntidade && l.startsWith(u'1')) return true;
        if (Progresso) Progresso(indice);
        // The cursor moves before the conversion, so a line that raises is already consumed.
        ++atual_;
        int64_t tipo = 0;
        try {
            tipo = StrToInteiro(l.left(1));
        } catch (const EConvertError& e) {
            throw EConvertError(u"Linha %1 do arquivo: "_s.arg(indice + 1) + e.Message());
        }
        if (tipo == 1) {
            Bloco = TBlocoEntidade();
            Bloco.Entidade = LeEntidade(l, hoje_);
            Bloco.Entidade.Linha = indice;
            temEntidade = true;
        } else if (temEntidade && tipo == 2) {
            TEnderecoImportado e;
            e.Tipo = Tipo(l);
            e.Endereco = l.mid(2, 40).trimmed();
            e.Numero = l.mid(42, 6).trimmed();
            e.Complemento = l.mid(48, 20).trimmed();
            e.Bairro = l.mid(68, 20).trimmed();
            e.Cidade = l.mid(88, 20).trimmed();
            e.Uf = l.mid(108, 2).trimmed().toUpper();
            e.Cep = l.mid(110, 9);
            Bloco.Enderecos.push_back(e);
        } else if (temEntidade && tipo == 3) {
            TTelefoneImportado t;
            t.Tipo = Tipo(l);
            t.Telefone = l.mid(2, 15).trimmed();
            t.Ramal = l.mid(17, 6).trimmed();
            // the number identifies the telephone: a line without one has nothing to keep
            if (!t.Telefone.isEmpty()) Bloco.Telefones.push_back(t);
        } else if (temEntidade && tipo == 4) {
            TInternetImportado i;
            i.Endereco = l.mid(2, 200).trimmed();
            if (!i.Endereco.isEmpty()) {
                // the type is required: a line without one stops the import before its entity is saved
                bool ok = false;
                i.Tipo = l.mid(1, 1).toInt(&ok);
                if (!ok || i.Tipo <= 0) {
                    throw Exception(
                        u"Linha %1 do arquivo: o endereço de internet \"%2\" não tem tipo (coluna 2)."_s
                            .arg(indice + 1)
                            .arg(i.Endereco));
                }
                Bloco.Internet.push_back(i);
            }
        }
        // Lines of an unhandled numeric type add nothing but still move the end of the block;
        // lines before the first entity are skipped.
        if (temEntidade) Bloco.UltimaLinha = indice;
    }
    // The last entity ends with the lines and returns true here; the call after it does not enter
    // the loop and returns false, leaving Bloco untouched.
    return temEntidade;
}
