-- One holder's record in one month, for the holder sheet: the holder is
-- found by name and personal numeric code.
--@denLuna varchar(8)
--@denTitular varchar(60)
--@denCnp varchar(13)
SELECT Cod AS cod, trim('ASOCIATIA DE ' || ifnull(TipAsoc, '') || ' ' || ifnull(DenAsoc, '')) AS dentit,
       Numtitaj AS numtitaj, CNP AS cnp, Strada AS strada, Numar AS numar, Bloc AS bloc, Scara AS scara,
       Ap AS apart, Telefon AS telefon, BI_Serie AS bi_serie, BI_Numar AS bi_numar,
       Venit_Net AS venit_net, Camere AS camere, Ajutor_Max AS ajutor_max, Persoane AS persoane,
       Social AS social, Ajutor_Ef AS ajutor_ef, Venit_Pers AS venit_pers, Procent AS procent,
       C_Max AS c_max, Proc_Stat AS proc_stat, Proc_Prim AS proc_prim, Gcal AS gcal,
       Cuantum AS cuantum, Bun11 AS bun11, Data11 AS data11, Cuant_Prim AS cuant_prim,
       Cuant_Stat AS cuant_stat, RGcal AS rgcal, RCuantum AS rcuantum, Diferenta AS diferenta,
       RBun11 AS rbun11, RData11 AS rdata11, RCuan_Prim AS rcuan_prim, RCuan_Stat AS rcuan_stat
FROM Ajutoare WHERE DenLuna = @denLuna AND Numtitaj = @denTitular AND CNP = @denCnp;
