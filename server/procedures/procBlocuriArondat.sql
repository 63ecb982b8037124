-- The blocks assigned to an association (@numeCamp cod_asoc) or to a plant
-- (cod_pt), by block and staircase; the nine numbers after them are summed
-- under the list. Any other column name is refused.
--@numeCamp varchar(20)
--@Cod int
IF lower(@numeCamp) NOT IN ('cod_asoc', 'cod_pt')
SELECT * FROM "@numeCamp trebuie sa fie cod_asoc sau cod_pt";
SELECT BLOC AS Bloc, SCARA AS Scara, NR_SC AS Scari, NR_AP AS Apartamente, "SET" AS [SET], NR_CAM AS Camere,
       AP_1CAM AS Ap1Cam, AP_2CAM AS Ap2Cam, AP_3CAM AS Ap3Cam, AP_4CAM AS Ap4Cam, AP_5CAM AS Ap5Cam
FROM nombloc
WHERE CASE lower(@numeCamp) WHEN 'cod_asoc' THEN COD_ASOC WHEN 'cod_pt' THEN COD_PT END = @Cod
ORDER BY BLOC, SCARA;
